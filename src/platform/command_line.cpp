/*
 * Splits a wide command line into the program name and its arguments, resolving quotes and
 * backslashes. One index runs through the line: split_program_name leaves it at the first blank
 * outside quotes, and next_argument moves it past one argument at a time until the line ends.
 * split_command_line keeps the texts and drops the wildcard positions.
 */
#include "platform/command_line.h"

#include <utility>

namespace rpkt {
namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The program's name: no escapes, quotes only group.
size_t split_program_name(std::wstring_view line,
                          std::vector<CommandArgument>& args) {
  std::wstring name;
  size_t at = 0;
  bool quoted = false;
  for (; at < line.size(); ++at) {
    const wchar_t c = line[at];
    if (c == L'"') {
      quoted = !quoted;
    } else if (is_blank(c) && !quoted) {
      break;
    } else {
      name += c;
    }
  }
  args.push_back({name, {}});
  return at;
}

bool is_wildcard(wchar_t c) { return c == L'*' || c == L'?'; }

// The argument that starts at `at`, a character that is no blank; `at`
// moves past it.
CommandArgument next_argument(std::wstring_view line, size_t& at) {
  CommandArgument argument;
  std::wstring& arg = argument.text;
  bool quoted = false;
  while (at < line.size() && (quoted || !is_blank(line[at]))) {
    if (line[at] != L'\\' && line[at] != L'"') {
      // The index is into the resolved text, taken before the character is added: "*.wav" in
      // quotes records 0.
      if (quoted && is_wildcard(line[at]))
        argument.quoted_wildcards.push_back(arg.size());
      arg += line[at++];
      continue;
    }
    size_t slashes = 0;
    while (at < line.size() && line[at] == L'\\') ++slashes, ++at;
    // Three backslashes before a quote give one here and usually a literal quote below; with no
    // quote after them, the other two are added back.
    arg.append(slashes / 2, L'\\');
    if (at == line.size() || line[at] != L'"') {
      arg.append(slashes - slashes / 2, L'\\');
      continue;
    }
    // A quote after `slashes` backslashes.
    const bool ends_name = at + 1 == line.size() || is_blank(line[at + 1]);
    if (slashes % 2 == 1 && quoted && ends_name) {
      arg += L'\\';
      quoted = false;
    } else if (slashes % 2 == 1) {
      arg += L'"';
    } else if (quoted && at + 1 < line.size() && line[at + 1] == L'"') {
      // Inside quotes, a doubled quote is one literal quote and the quoting goes on.
      arg += L'"';
      ++at;
    } else {
      quoted = !quoted;
    }
    ++at;
  }
  return argument;
}

}  // namespace

std::vector<CommandArgument> split_command_arguments(std::wstring_view line) {
  std::vector<CommandArgument> args;
  size_t at = split_program_name(line, args);
  while (true) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at == line.size()) return args;
    args.push_back(next_argument(line, at));
  }
}

std::vector<std::wstring> split_command_line(std::wstring_view line) {
  std::vector<std::wstring> texts;
  for (CommandArgument& arg : split_command_arguments(line))
    texts.push_back(std::move(arg.text));
  return texts;
}

}  // namespace rpkt
