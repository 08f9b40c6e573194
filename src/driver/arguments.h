// The command line, read from the first argument to the last:
//   rpkt [in opt] inpcm [out opt] outpcm
//
// An argument of exactly "--" ends the options: every later argument is a
// name. Before it, a long option (driver/long_options.h) is read wherever
// it stands: "--help" and "--version" end the run with status 0 at once,
// "--force" and "--compression=N" are kept, and any other ends the run
// through fatal. An option
// run (driver/options.h) is read for the side of the names seen so far, and
// skipped unread once two names have been seen; a help letter shows the
// usage text at once. Every other argument is a file name: the first is
// the input, the second the output, and a third ends the run through fatal
// when it is met, whatever follows it.
#ifndef RPKT_DRIVER_ARGUMENTS_H_
#define RPKT_DRIVER_ARGUMENTS_H_

#include <string>
#include <string_view>

#include "common/settings.h"

namespace rpkt {

enum class ArgumentKind { kName, kOptionRun, kLongOption, kEndOfOptions };

// What `arg` is, once "--" was met (`options_ended`) or before.
ArgumentKind argument_kind(const char* arg, bool options_ended);

struct CommandLine {
  std::string input_name;
  std::string output_name;
  int names_seen = 0;  // 0, 1 or 2
  bool force = false;  // "--force" was given
  // The argument that ended the reading through fatal, which its failure
  // names.
  std::string refused;
};

// Reads every argument into `line` and the options into `settings`.
void read_command_line(int argc, char** argv, ConvSettings& settings,
                       CommandLine& line);

// True when `name` is standard input or output: "-", or "-." and an
// extension, which names the stream's format ("-.S44").
bool is_standard(std::string_view name);

// True when `name`, as the second name, is standard output: is_standard,
// or a name that is standard output's own file (/dev/stdout), which counts
// as "-".
bool names_standard_output(std::string_view name);

// True when `line`'s output is standard output: its second name is
// (names_standard_output), or it is "-" as the one-name form set it.
bool writes_standard_output(const CommandLine& line);

// True when the samples go to standard output: the second name is
// standard output (names_standard_output), or standard input is the only
// name. Found without reading any option, so that it can be known before
// anything is printed.
bool output_is_standard(int argc, char** argv);

}  // namespace rpkt

#endif  // RPKT_DRIVER_ARGUMENTS_H_
