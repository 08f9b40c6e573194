// UTF-8 and UTF-16 text, and file names in the form the Win32 wide
// functions take them.
//
// The run holds every name in UTF-8: the arguments arrive in UTF-16 and are
// converted once, and every open converts its name back. Bytes that are no
// UTF-8, and UTF-16 halves of no pair, become U+FFFD. A name whose full
// form is MAX_PATH characters or longer is made absolute (GetFullPathNameW)
// and given the \\?\ prefix (\\?\UNC\ for a \\server\share name), so that
// it opens whatever its length; names already written in the \\?\ or the
// \\.\ form pass unchanged, and every shorter name goes to Windows as given.
#ifndef RPKT_PLATFORM_WIN32_WIDE_NAMES_H_
#define RPKT_PLATFORM_WIN32_WIDE_NAMES_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/wildcards.h"

namespace rpkt {

std::wstring wide_from_utf8(std::string_view text);
std::string utf8_from_wide(std::wstring_view text);

// The process's command line (GetCommandLineW), split as
// platform/command_line.h says, each argument in UTF-8.
std::vector<std::string> utf8_arguments();

// The same, each with whether it is a wildcard pattern
// (platform/wildcards.h).
std::vector<TypedArgument> typed_arguments();

// The name to hand to CreateFileW for the run's UTF-8 name.
std::wstring wide_file_name(const char* name);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_WIN32_WIDE_NAMES_H_
