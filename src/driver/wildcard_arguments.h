// The arguments rpkt.exe runs with: the command line as typed, each file
// name that is a wildcard pattern (platform/wildcards.h) replaced by the
// names it matches, in their order.
//
// Only names are expanded, as driver/arguments.h tells them: the
// program's name, option runs (those of '/' too, so "/?" stays the help),
// long options and "--" are kept as typed; after "--" every argument is a
// name. A pattern that matches nothing is kept as typed, so that the run
// names it where it fails to open it. A match that rpkt would read as
// something else than the name of a file (one that starts with '-', which
// starts an option or stands for a standard stream) is given as ".\" and
// the match, so that it stays that file.
//
// Portable: the search is handed in (on Windows platform/win32/
// find_names.h), so that tests run it on any host.
#ifndef RPKT_DRIVER_WILDCARD_ARGUMENTS_H_
#define RPKT_DRIVER_WILDCARD_ARGUMENTS_H_

#include <functional>
#include <string>
#include <vector>

#include "platform/wildcards.h"

namespace rpkt {

// The names that a pattern matches, sorted; none when it matches nothing.
using FindMatches =
    std::function<std::vector<std::string>(const std::string& pattern)>;

std::vector<std::string> expand_wildcards(
    const std::vector<TypedArgument>& args, const FindMatches& find);

}  // namespace rpkt

#endif  // RPKT_DRIVER_WILDCARD_ARGUMENTS_H_
