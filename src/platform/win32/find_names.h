// The search behind rpkt.exe's wildcards (platform/wildcards.h).
//
// The names that a pattern matches, from FindFirstFileExW (asking for no
// short names) and FindNextFileW, as wildcard_names gives them:
// matched again, sorted and each after the folder part as typed, in UTF-8.
// Hidden and system files are left out, as cmd's "dir" and "for" leave
// them out and a POSIX shell leaves out names that start with '.'; folders
// are kept, as a shell lists them. A pattern whose folder does not exist,
// or that Windows refuses, matches nothing. A pattern whose full form is
// MAX_PATH characters or longer is searched for in the \\?\ form, as
// platform/win32/wide_names.h opens such names.
#ifndef RPKT_PLATFORM_WIN32_FIND_NAMES_H_
#define RPKT_PLATFORM_WIN32_FIND_NAMES_H_

#include <string>
#include <vector>

namespace rpkt {

std::vector<std::string> find_wildcard_matches(const std::string& pattern);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_WIN32_FIND_NAMES_H_
