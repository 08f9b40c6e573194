// A Windows command line split into its arguments.
//
// Windows hands a program its command line as one string; rpkt.exe splits
// it here, by the rules the C runtime follows, with one exception. The
// program's name (the first argument) runs to the first blank, or from an
// opening quote to the next quote. After it, blanks (space and tab)
// outside quotes separate arguments, and a quote opens or closes a quoted
// part. Backslashes are themselves except before a quote: 2n of them and
// a quote give n backslashes and the quote opens or closes; 2n+1 give n
// and a quote that is part of the argument. Inside a quoted part, two
// quotes give one quote and the part goes on.
//
// The exception: inside a quoted part, a quote after an odd run of
// backslashes that stands before a blank or the end of the line closes the
// part, and the run's last backslash is kept. A quote cannot stand in a
// Windows file name, and a name typed as "C:\out dir\" means the folder,
// so `"C:\out dir\"` is the one argument `C:\out dir\` and
// `"C:\in\" "C:\out\"` are two.
//
// Each argument also tells where a '*' or a '?' stood inside quotes, so
// that wildcard patterns typed in quotes can be told from those typed
// bare (platform/wildcards.h).
//
// Portable: the Win32 entry calls it with GetCommandLineW's text, and the
// tests call it on any host.
#ifndef RPKT_PLATFORM_COMMAND_LINE_H_
#define RPKT_PLATFORM_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace rpkt {

struct CommandArgument {
  std::wstring text;
  // The offsets in `text` of each '*' and '?' that stood inside quotes.
  std::vector<size_t> quoted_wildcards;
};

std::vector<CommandArgument> split_command_arguments(std::wstring_view line);

// The arguments' texts alone.
std::vector<std::wstring> split_command_line(std::wstring_view line);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_COMMAND_LINE_H_
