/*
 * Turns argv into a CommandLine and a ConvSettings. Outside info mode, scan_names first gathers
 * the names so that batch_names can settle the form; read_command_line then walks the arguments in
 * order and applies each one. In that walk names_seen is the shared state: read_name and
 * read_batch_name advance it, and read_run takes from it the side an option run belongs to. Every
 * walk classifies through argument_kind with its own options_ended flag, so they agree on what is
 * a name. A refused argument is stored in line.refused before fatal, which does not return.
 */
#include "driver/arguments.h"

#include <cstring>
#include <vector>

#include "common/fatal.h"
#include "driver/lifecycle.h"
#include "driver/long_options.h"
#include "driver/options.h"
#include "formats/extension_table.h"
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
  // An empty value fails at its NUL, which is below '0', so value[1] is read only after a digit.
  // "8" passes; "9" and "10" are refused.
  if (value[0] < '0' || value[0] > '0' + kFlacMaxLevel || value[1] != '\0')
    refuse_long_option(arg, line);
  settings.flac_level = value[0] - '0';
}

// The format of the extension `ext` (no dot), or kNoFormat.
FormatCode format_of_extension(std::string_view ext) {
  // The dot is added below, so "wav" is looked up as ".wav". A value with a dot or separator of
  // its own, such as ".wav", counts as no format.
  if (ext.empty() || ext.find_first_of("./\\") != std::string_view::npos)
    return kNoFormat;
  return classify_extension("." + std::string(ext));
}

// "--to=EXT": an extension the output side knows, kept as typed.
void read_to(const char* arg, CommandLine& line) {
  const char* value = long_option_value(arg);
  if (format_of_extension(value) == kNoFormat) {
    line.refused = arg;
    fatal(Text::kOutputExtension);
  }
  line.to = value;
}

// "--only=EXT[,EXT...]": known extensions, none of them empty.
void read_only(const char* arg, CommandLine& line) {
  std::string_view rest = long_option_value(arg);
  // A repeated "--only" replaces the earlier list rather than adding to it.
  line.only.clear();
  while (true) {
    // For "WAV,FLA" the comma is at 3: "WAV" is looked up, four characters go, and "FLA" is taken
    // whole because no comma is left. A trailing comma leaves an empty piece, which is refused.
    const size_t comma = rest.find(',');
    const FormatCode code = format_of_extension(rest.substr(0, comma));
    if (code == kNoFormat) refuse_long_option(arg, line);
    line.only.push_back(code);
    if (comma == std::string_view::npos) return;
    rest.remove_prefix(comma + 1);
  }
}

// "--jobs=N": 1 to kMaxJobs in decimal digits.
void read_jobs(const char* arg, CommandLine& line) {
  const char* value = long_option_value(arg);
  int jobs = 0;
  for (const char* digit = value; *digit != '\0'; ++digit) {
    // Testing jobs before the multiplication keeps it from overflowing: at most 256 * 10 + 9 =
    // 2569 is reached, and one more digit is refused.
    if (*digit < '0' || *digit > '9' || jobs > kMaxJobs)
      refuse_long_option(arg, line);
    jobs = jobs * 10 + (*digit - '0');
  }
  // Catches what the loop lets through: an empty value or "0" leaves jobs at 0, and "999" ends
  // above kMaxJobs.
  if (jobs < 1 || jobs > kMaxJobs) refuse_long_option(arg, line);
  line.jobs = jobs;
}

void read_long_option(const char* arg, ConvSettings& settings,
                      CommandLine& line) {
  switch (find_long_option(arg)) {
    // No break follows these two cases, as both end the run.
    case LongOption::kHelp: print_help();
    case LongOption::kVersion: print_version();
    case LongOption::kForce: line.force = true; return;
    case LongOption::kCompression:
      read_compression(arg, settings, line);
      return;
    case LongOption::kTo: read_to(arg, line); return;
    case LongOption::kOnly: read_only(arg, line); return;
    case LongOption::kRecursive: line.recursive = true; return;
    case LongOption::kJobs: read_jobs(arg, line); return;
    case LongOption::kInfo: line.info = true; return;
    // "--json" and "--check" turn info mode on by themselves, matching what info_requested looks
    // for.
    case LongOption::kJson: line.info = line.json = true; return;
    case LongOption::kCheck: line.info = line.check_only = true; return;
    case LongOption::kUnknown: refuse_long_option(arg, line);
  }
}

// The names and whether "--recursive" stands among the options, found
// without reading anything else.
struct NameScan {
  std::vector<const char*> names;
  bool recursive = false;
};

NameScan scan_names(int argc, char** argv) {
  NameScan scan;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    switch (argument_kind(argv[i], options_ended)) {
      case ArgumentKind::kEndOfOptions: options_ended = true; break;
      case ArgumentKind::kLongOption:
        // After "--" the same word is classified as a name, so it no longer sets the flag.
        if (find_long_option(argv[i]) == LongOption::kRecursive)
          scan.recursive = true;
        break;
      case ArgumentKind::kOptionRun: break;
      case ArgumentKind::kName: scan.names.push_back(argv[i]); break;
    }
  }
  return scan;
}

bool names_a_folder(const char* name) {
  return file_name_ends_in_separator(name) || file_name_is_folder(name);
}

// How many names the batch form has, or 0 for the one-file form.
size_t batch_names(const NameScan& scan) {
  const size_t count = scan.names.size();
  if (count >= 3 && names_a_folder(scan.names.back())) return count;
  // The first name must be an existing folder, since it is to be walked; a trailing separator is
  // not enough here, unlike for the last name above.
  if (scan.recursive && (count == 1 || count == 2) &&
      file_name_is_folder(scan.names.front()))
    return count;
  return 0;
}

// Runs after the second name, or a batch's folder, or in info mode after
// the first name, are skipped unread.
void read_run(const char* arg, ConvSettings& settings, CommandLine& line,
              size_t batch, bool info) {
  if (info && line.names_seen > 0) return;
  // A batch of five reads runs until its fifth name, the folder, is seen. A batch of one keeps the
  // limit of 2, so a run after its only name is still read, for the output side.
  const size_t last = batch >= 2 ? batch : 2;
  if (static_cast<size_t>(line.names_seen) >= last) return;
  const StreamSide side = line.names_seen == 0 ? kInputSide : kOutputSide;
  const OptionRun read = read_option_run(arg, side, settings);
  if (read == OptionRun::kHelp) print_usage();
  if (read == OptionRun::kBadRate) {
    line.refused = arg;
    fatal(Text::kRateRange);
  }
}

void read_name(const char* arg, CommandLine& line, bool info) {
  if (info) {
    line.names.emplace_back(arg);
    // Set to 1, not counted up: read_run only needs to know that a first name was met.
    line.names_seen = 1;
    return;
  }
  if (line.names_seen == 2) {
    line.refused = arg;
    fatal(Text::kTooManyNames);
  }
  (line.names_seen == 0 ? line.input_name : line.output_name) = arg;
  ++line.names_seen;
}

// A batch's name: an input, or the folder when it is the last of `batch`
// names (and not the only one).
void read_batch_name(const char* arg, CommandLine& line, size_t batch) {
  // With a batch of 4, names_seen 0 to 2 are inputs and 3 is the folder.
  if (batch >= 2 && static_cast<size_t>(line.names_seen) == batch - 1)
    line.folder = arg;
  else
    line.inputs.push_back(arg);
  ++line.names_seen;
}

}  // namespace

// The first test that holds decides, and an argument that none of them claims is a name.
ArgumentKind argument_kind(const char* arg, bool options_ended) {
  if (options_ended) return ArgumentKind::kName;
  if (is_end_of_options(arg)) return ArgumentKind::kEndOfOptions;
  if (is_long_option(arg)) return ArgumentKind::kLongOption;
  if (is_option_run(arg)) return ArgumentKind::kOptionRun;
  return ArgumentKind::kName;
}

void read_command_line(int argc, char** argv, ConvSettings& settings,
                       CommandLine& line) {
  // Must be known before the walk, because "--info" may stand after names and runs whose meaning
  // it changes.
  const bool info = info_requested(argc, argv);
  // Info mode describes every name: no name is a batch's folder.
  const size_t batch = info ? 0 : batch_names(scan_names(argc, argv));
  line.batch = batch != 0;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    switch (argument_kind(arg, options_ended)) {
      case ArgumentKind::kEndOfOptions: options_ended = true; break;
      case ArgumentKind::kLongOption:
        read_long_option(arg, settings, line);
        break;
      case ArgumentKind::kOptionRun:
        read_run(arg, settings, line, batch, info);
        break;
      case ArgumentKind::kName:
        if (line.batch)
          read_batch_name(arg, line, batch);
        else
          read_name(arg, line, info);
        break;
    }
  }
}

bool info_requested(int argc, char** argv) {
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const ArgumentKind kind = argument_kind(argv[i], options_ended);
    if (kind == ArgumentKind::kEndOfOptions) options_ended = true;
    // An "--info" after "--" is a name and does not count.
    if (kind != ArgumentKind::kLongOption) continue;
    const LongOption option = find_long_option(argv[i]);
    if (option == LongOption::kInfo || option == LongOption::kJson ||
        option == LongOption::kCheck)
      return true;
  }
  return false;
}

bool is_standard(std::string_view name) {
  // substr stops at the end of a shorter name, so an empty one is simply unequal.
  return name == "-" || name.substr(0, 2) == "-.";
}

// The name is copied because a string_view need not end in the NUL that a C string needs.
bool names_standard_output(std::string_view name) {
  return is_standard(name) ||
         file_name_is_standard_output(std::string(name).c_str());
}

bool writes_standard_output(const CommandLine& line) {
  if (line.names_seen == 2) return names_standard_output(line.output_name);
  return is_standard(line.output_name);
}

bool output_is_standard(int argc, char** argv) {
  if (info_requested(argc, argv)) return false;
  const char* names[2] = {nullptr, nullptr};
  int seen = 0;
  bool options_ended = false;
  // Stopping at two names keeps the index inside the array; later names are not looked at.
  for (int i = 1; i < argc && seen < 2; ++i) {
    const ArgumentKind kind = argument_kind(argv[i], options_ended);
    if (kind == ArgumentKind::kEndOfOptions) options_ended = true;
    if (kind == ArgumentKind::kName) names[seen++] = argv[i];
  }
  if (seen == 2) return names_standard_output(names[1]);
  return seen == 1 && is_standard(names[0]);
}

}  // namespace rpkt
