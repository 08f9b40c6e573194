/*
 * Tells long options from other arguments and looks them up by exact, case-sensitive comparison,
 * so a shortened name or one with "=value" added comes out as unknown.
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
};

}  // namespace

bool is_long_option(const char* arg) {
  // Each test runs only if the one before it held, so even an empty argument is not read past its
  // end.
  return arg[0] == '-' && arg[1] == '-' && arg[2] != '\0';
}

bool is_end_of_options(const char* arg) { return std::strcmp(arg, "--") == 0; }

LongOption find_long_option(const char* arg) {
  for (const LongOptionEntry& entry : kLongOptions)
    if (std::strcmp(arg, entry.name) == 0) return entry.option;
  return LongOption::kUnknown;
}

}  // namespace rpkt
