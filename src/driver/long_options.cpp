/*
 * Recognises long options by table lookup. Callers test an argument with is_long_option, look it
 * up with find_long_option, and call long_option_value only for an option that takes a value.
 */
#include "driver/long_options.h"

#include <cstring>

namespace rpkt {
namespace {

struct LongOptionEntry {
  const char* name;
  LongOption option;
};

constexpr LongOptionEntry kLongOptions[] = {
    {"--help", LongOption::kHelp},
    {"--version", LongOption::kVersion},
    {"--force", LongOption::kForce},
    {"--compression=", LongOption::kCompression},
    {"--to=", LongOption::kTo},
    {"--only=", LongOption::kOnly},
    {"--recursive", LongOption::kRecursive},
    {"--jobs=", LongOption::kJobs},
    {"--info", LongOption::kInfo},
    {"--json", LongOption::kJson},
    {"--check", LongOption::kCheck},
};

// Words that one dash introduces too, in any case. Read letter by letter,
// "-help" would be the usage text's 'h', and "-version" and "-force" would
// end on the 'r' that asks for a rate.
constexpr LongOptionEntry kOneDashWords[] = {
    {"-help", LongOption::kHelp},
    {"-version", LongOption::kVersion},
    {"-force", LongOption::kForce},
};

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_case(const char* a, const char* b) {
  // If b is shorter, its closing zero differs from a's letter and stops the loop before it runs
  // past b. The test after the loop rejects a mere beginning, such as "-for" for "-force".
  for (; *a != '\0'; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  return *b == '\0';
}

LongOption find_one_dash_word(const char* arg) {
  for (const LongOptionEntry& entry : kOneDashWords)
    if (equal_ignoring_case(arg, entry.name)) return entry.option;
  return LongOption::kUnknown;
}

}  // namespace

bool is_long_option(const char* arg) {
  if (arg[0] == '-' && arg[1] == '-') return arg[2] != '\0';
  return find_one_dash_word(arg) != LongOption::kUnknown;
}

bool is_end_of_options(const char* arg) { return std::strcmp(arg, "--") == 0; }

LongOption find_long_option(const char* arg) {
  // Reading the second character relies on the argument being a long option already.
  if (arg[1] != '-') return find_one_dash_word(arg);
  for (const LongOptionEntry& entry : kLongOptions) {
    const size_t length = std::strlen(entry.name);
    // A trailing '=' in the name asks for a prefix match, otherwise the whole argument must match:
    // "--jobs=4" is found, while "--jobs" and "--info=1" are unknown.
    const bool takes_value = entry.name[length - 1] == '=';
    if (takes_value ? std::strncmp(arg, entry.name, length) == 0
                    : std::strcmp(arg, entry.name) == 0)
      return entry.option;
  }
  return LongOption::kUnknown;
}

const char* long_option_value(const char* arg) {
  // The first '=' ends the name, so a value may hold more of them. Without any, strchr gives null
  // and the result is no valid pointer.
  return std::strchr(arg, '=') + 1;
}

}  // namespace rpkt
