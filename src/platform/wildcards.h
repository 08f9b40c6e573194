// Wildcard patterns on a Windows command line, which rpkt.exe expands
// itself, as a POSIX shell expands them before rpkt starts.
//
// A pattern is an argument whose last part (what follows its last '\' or
// '/', or the ':' of a drive letter as in "C:*.S44") holds a '*' or a '?'
// that stood outside quotes, and none that stood inside them: as in a
// shell, a quoted wildcard stands for itself, and since no Windows name
// holds one, such an argument is never a pattern. Wildcards in the folder
// part are not expanded.
//
// '*' stands for any run of characters, none included, and '?' for one;
// letters match in either case. A name matches when the whole of it
// matches the pattern's last part. The search (FindFirstFileW) matches by
// rules of its own as well, against the short 8.3 alias too ("*.WAV" finds
// "take.wave") and with "*.*" finding names without a dot, so each name it
// finds is matched again here.
//
// Letters in either case are the ASCII ones, the Latin-1, Greek and
// Cyrillic ones and the full-width Latin ones; the same fold sorts the
// names, and names alike but for case go in the order of their code units,
// so that the order is one whatever the search gave.
//
// Portable, so that tests run it on any host; the search itself is Win32
// (platform/win32/find_names.h).
#ifndef RPKT_PLATFORM_WILDCARDS_H_
#define RPKT_PLATFORM_WILDCARDS_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"

namespace rpkt {

// An argument in UTF-8, and whether it is a pattern.
struct TypedArgument {
  std::string text;
  bool pattern = false;
};

bool is_wildcard_pattern(const CommandArgument& arg);

// True when the whole of `name` matches `last_part`, a pattern's last part.
bool matches_wildcards(std::wstring_view name, std::wstring_view last_part);

// The names for the command line from the names that the search for
// `pattern` found in its folder (in any order): "." and ".." and every
// name that does not match left out, the rest sorted and each put after
// the pattern's folder part as it was typed ("in\*.S44" and "b.s44",
// "A.S44" give "in\A.S44", "in\b.s44").
std::vector<std::wstring> wildcard_names(std::wstring_view pattern,
                                         std::vector<std::wstring> found);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_WILDCARDS_H_
