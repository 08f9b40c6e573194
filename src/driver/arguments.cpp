#include "driver/arguments.h"

#include "common/fatal.h"
#include "driver/lifecycle.h"
#include "driver/long_options.h"
#include "driver/options.h"
#include "platform/file.h"

namespace rpkt {
namespace {

[[noreturn]] void refuse_long_option(const char* arg, CommandLine& line) {
  line.refused = arg;
  fatal(Text::kUnknownOption);
}

// "--compression=N": one digit, 0 to 8.
void read_compression(const char* arg, ConvSettings& settings,
                      CommandLine& line) {
  const char* value = long_option_value(arg);
  if (value[0] < '0' || value[0] > '0' + kFlacMaxLevel || value[1] != '\0')
    refuse_long_option(arg, line);
  settings.flac_level = value[0] - '0';
}

void read_long_option(const char* arg, ConvSettings& settings,
                      CommandLine& line) {
  switch (find_long_option(arg)) {
    case LongOption::kHelp: print_help();
    case LongOption::kVersion: print_version();
    case LongOption::kForce: line.force = true; return;
    case LongOption::kCompression:
      read_compression(arg, settings, line);
      return;
    case LongOption::kUnknown: refuse_long_option(arg, line);
  }
}

// Runs after the second name are skipped unread.
void read_run(const char* arg, ConvSettings& settings, CommandLine& line) {
  if (line.names_seen == 2) return;
  const OptionRun read =
      read_option_run(arg, static_cast<StreamSide>(line.names_seen), settings);
  if (read == OptionRun::kHelp) print_usage();
  if (read == OptionRun::kBadRate) {
    line.refused = arg;
    fatal(Text::kRateRange);
  }
}

void read_name(const char* arg, CommandLine& line) {
  if (line.names_seen == 2) {
    line.refused = arg;
    fatal(Text::kTooManyNames);
  }
  (line.names_seen == 0 ? line.input_name : line.output_name) = arg;
  ++line.names_seen;
}

}  // namespace

ArgumentKind argument_kind(const char* arg, bool options_ended) {
  if (options_ended) return ArgumentKind::kName;
  if (is_end_of_options(arg)) return ArgumentKind::kEndOfOptions;
  if (is_long_option(arg)) return ArgumentKind::kLongOption;
  if (is_option_run(arg)) return ArgumentKind::kOptionRun;
  return ArgumentKind::kName;
}

void read_command_line(int argc, char** argv, ConvSettings& settings,
                       CommandLine& line) {
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    switch (argument_kind(arg, options_ended)) {
      case ArgumentKind::kEndOfOptions: options_ended = true; break;
      case ArgumentKind::kLongOption:
        read_long_option(arg, settings, line);
        break;
      case ArgumentKind::kOptionRun: read_run(arg, settings, line); break;
      case ArgumentKind::kName: read_name(arg, line); break;
    }
  }
}

bool is_standard(std::string_view name) {
  return name == "-" || name.substr(0, 2) == "-.";
}

bool names_standard_output(std::string_view name) {
  return is_standard(name) ||
         file_name_is_standard_output(std::string(name).c_str());
}

bool writes_standard_output(const CommandLine& line) {
  if (line.names_seen == 2) return names_standard_output(line.output_name);
  return is_standard(line.output_name);
}

bool output_is_standard(int argc, char** argv) {
  const char* names[2] = {nullptr, nullptr};
  int seen = 0;
  bool options_ended = false;
  for (int i = 1; i < argc && seen < 2; ++i) {
    const ArgumentKind kind = argument_kind(argv[i], options_ended);
    if (kind == ArgumentKind::kEndOfOptions) options_ended = true;
    if (kind == ArgumentKind::kName) names[seen++] = argv[i];
  }
  if (seen == 2) return names_standard_output(names[1]);
  return seen == 1 && is_standard(names[0]);
}

}  // namespace rpkt
