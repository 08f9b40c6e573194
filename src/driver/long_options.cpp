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
};

}  // namespace

bool is_long_option(const char* arg) {
  return arg[0] == '-' && arg[1] == '-' && arg[2] != '\0';
}

bool is_end_of_options(const char* arg) { return std::strcmp(arg, "--") == 0; }

LongOption find_long_option(const char* arg) {
  for (const LongOptionEntry& entry : kLongOptions) {
    const size_t length = std::strlen(entry.name);
    const bool takes_value = entry.name[length - 1] == '=';
    if (takes_value ? std::strncmp(arg, entry.name, length) == 0
                    : std::strcmp(arg, entry.name) == 0)
      return entry.option;
  }
  return LongOption::kUnknown;
}

const char* long_option_value(const char* arg) {
  return std::strchr(arg, '=') + 1;
}

}  // namespace rpkt
