#include "driver/arguments.h"

#include <cstring>

#include "common/fatal.h"
#include "driver/lifecycle.h"
#include "driver/options.h"

namespace rpkt {

void read_command_line(int argc, char** argv, ConvSettings& settings,
                       CommandLine& line) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (is_option_run(arg)) {
      if (line.names_seen < 2 &&
          read_option_run(arg, static_cast<StreamSide>(line.names_seen),
                          settings) == OptionRun::kHelp)
        print_usage();
      continue;
    }
    if (line.names_seen == 2) fatal(Text::kTooManyNames);
    (line.names_seen == 0 ? line.input_name : line.output_name) = arg;
    ++line.names_seen;
  }
}

bool output_is_standard(int argc, char** argv) {
  const char* names[2] = {nullptr, nullptr};
  int seen = 0;
  for (int i = 1; i < argc && seen < 2; ++i)
    if (!is_option_run(argv[i])) names[seen++] = argv[i];
  if (seen == 2) return std::strcmp(names[1], "-") == 0;
  return seen == 1 && std::strcmp(names[0], "-") == 0;
}

}  // namespace rpkt
