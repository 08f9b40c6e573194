/*
 * Goes through the typed arguments once, in order, noting when "--" has passed because later text
 * then reads differently, and puts each pattern's matches in its place.
 */
#include "driver/wildcard_arguments.h"

#include <utility>

#include "driver/arguments.h"

namespace rpkt {
namespace {

bool read_as_file_name(const std::string& name, bool options_ended) {
  return argument_kind(name.c_str(), options_ended) == ArgumentKind::kName &&
         !is_standard(name);
}

}  // namespace

std::vector<std::string> expand_wildcards(
    const std::vector<TypedArgument>& args, const FindMatches& find) {
  std::vector<std::string> expanded;
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const TypedArgument& arg = args[i];
    const ArgumentKind kind = argument_kind(arg.text.c_str(), options_ended);
    if (kind == ArgumentKind::kEndOfOptions) options_ended = true;
    std::vector<std::string> matches;
    // Index 0 is the program's name, so it is never searched.
    if (i > 0 && kind == ArgumentKind::kName && arg.pattern)
      matches = find(arg.text);
    if (matches.empty()) {
      expanded.push_back(arg.text);
      continue;
    }
    for (std::string& match : matches) {
      // Before "--", a match "-a.wav" goes out as ".\-a.wav" and "b.wav" unchanged; after it, only
      // a standard stream's name gets the prefix.
      if (!read_as_file_name(match, options_ended)) match.insert(0, ".\\");
      expanded.push_back(std::move(match));
    }
  }
  return expanded;
}

}  // namespace rpkt
