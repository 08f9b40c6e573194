// Long options: an argument that starts with "--" and has more after it,
// and the three words that one dash may introduce as well: "-help",
// "-version" and "-force", in any case, are "--help", "--version" and
// "--force". Every other argument with one dash is an option run.
//
// A long option is never an option run. It is read wherever it stands on
// the line, after the second name too, in the order of the arguments. The
// table in long_options.cpp holds every known one; any other is
// LongOption::kUnknown. An argument of exactly "--" is no long option: it
// ends the options, so that every later argument is a name.
//
// A name in the table that ends in "=" takes a value: an argument is that
// option when it starts with the name, "=" included.
#ifndef RPKT_DRIVER_LONG_OPTIONS_H_
#define RPKT_DRIVER_LONG_OPTIONS_H_

namespace rpkt {

enum class LongOption {
  kHelp,     // "--help": the full help, status 0
  kVersion,  // "--version": "rpkt" and the version, status 0
  kForce,    // "--force": a name that rpkt made may replace a file
  // "--compression=N": a FLAC output's libFLAC preset N
  kCompression,
  kTo,         // "--to=EXT": the extension of every name rpkt makes
  kOnly,       // "--only=EXT[,EXT...]": the inputs a batch converts
  kRecursive,  // "--recursive": a folder input is walked
  kJobs,       // "--jobs=N": how many files a batch converts at a time
  kInfo,       // "--info": every name an input, described, none converted
  kJson,       // "--json": --info's descriptions as JSON Lines
  kCheck,      // "--check": --info of the inputs with findings alone
  kUnknown,    // any other
};

bool is_long_option(const char* arg);
bool is_end_of_options(const char* arg);

// `arg` must be a long option.
LongOption find_long_option(const char* arg);

// What follows the "=" of a long option that takes a value.
const char* long_option_value(const char* arg);

}  // namespace rpkt

#endif  // RPKT_DRIVER_LONG_OPTIONS_H_
