// The command line, read from the first argument to the last:
//   rpkt [in opt] inpcm [out opt] outpcm
//   rpkt [in opt] inpcm [out opt] inpcm... [out opt] folder
//
// With "--info", "--json" or "--check" anywhere on the line (info mode),
// every name is an input, kept in order in `names`, and option runs after
// the first name are skipped unread.
//
// An argument of exactly "--" ends the options: every later argument is a
// name. Before it, a long option (driver/long_options.h) is read wherever
// it stands: "--help" and "--version" end the run with status 0 at once,
// the others are kept, and any other ends the run through fatal; so does
// a value that "--compression", "--to", "--only" or "--jobs" does not
// take. Every other argument is an option run (driver/options.h) or a
// file name.
//
// The names decide the form before any option run is read. Three or more
// names with a last one that is a folder (one that exists, or a name that
// ends with a separator) are a batch: every name before the folder is an
// input. With "--recursive", one or two names whose first is a folder are
// a batch too: that folder is walked, into the second name as a folder,
// or beside each input with one name. Any other line is the one-file
// form: the first name is the input, the second the output, and a third
// ends the run through fatal when it is met, whatever follows it.
//
// An option run is read for the side of the names seen so far: before the
// first name the input's, after it the output's (for every input of a
// batch), and after the second name of the one-file form or the folder of
// a batch it is skipped unread. A help letter shows the usage text at
// once.
#ifndef RPKT_DRIVER_ARGUMENTS_H_
#define RPKT_DRIVER_ARGUMENTS_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"

namespace rpkt {

enum class ArgumentKind { kName, kOptionRun, kLongOption, kEndOfOptions };

// What `arg` is, once "--" was met (`options_ended`) or before.
ArgumentKind argument_kind(const char* arg, bool options_ended);

// The most files "--jobs" converts at a time.
constexpr int kMaxJobs = 256;

struct CommandLine {
  std::string input_name;
  std::string output_name;
  int names_seen = 0;  // 0, 1 or 2; a batch's every name
  bool force = false;  // "--force" was given
  // "--to=EXT": the extension every made name ends with, as typed; empty
  // when none was given. It names a format the output side knows.
  std::string to;
  // The batch form: its inputs, and its folder (empty with "--recursive"
  // and one name: each output goes beside its input).
  bool batch = false;
  std::vector<std::string> inputs;
  std::string folder;
  bool recursive = false;  // "--recursive"
  // "--only": the formats a batch converts; empty for all.
  std::vector<FormatCode> only;
  int jobs = 0;  // "--jobs=N", 1 to kMaxJobs; 0 when not given
  // Info mode: "--info", "--json" (each input as a JSON object) and
  // "--check" (only the inputs with findings) describe every name.
  bool info = false;
  bool json = false;
  bool check_only = false;
  std::vector<std::string> names;  // info mode's inputs
  // The argument that ended the reading through fatal, which its failure
  // names.
  std::string refused;
};

// Reads every argument into `line` and the options into `settings`.
void read_command_line(int argc, char** argv, ConvSettings& settings,
                       CommandLine& line);

// True when the line asks for info mode, found without reading any option.
bool info_requested(int argc, char** argv);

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
