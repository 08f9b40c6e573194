/*
 * Takes one invocation from its arguments to the end of the process. Where texts go and in what
 * form is settled before the arguments are read, since reading them can already fail with a
 * message. Batch, usage and info are then tried in turn, ahead of the one file run whose outcome
 * picks the ending.
 */
#include "driver/run.h"

#include <optional>

#include "common/fatal.h"
#include "driver/arguments.h"
#include "driver/batch_run.h"
#include "driver/file_run.h"
#include "driver/info/info_run.h"
#include "driver/lifecycle.h"
#include "driver/terminal_texts.h"
#include "platform/console.h"
#include "platform/process.h"

namespace rpkt {
namespace {

// The name of standard output.
constexpr const char* kStandardName = "-";

}  // namespace

void run(int argc, char** argv) {
  process_prepare();
  // Texts move to standard error before the first is printed, so that they do not mix with the
  // output's bytes.
  if (output_is_standard(argc, argv)) console_use_standard_error();
  choose_console_texts();
  if (argc <= 1) print_usage();

  FileRun file;
  CommandLine& line = file.line;
  const std::optional<Text> refused = catch_failure(
      [&] { read_command_line(argc, argv, file.settings, line); });
  if (refused) {
    FailureSubjects subjects;
    subjects.note(FailureSubject::kArgument, line.refused);
    subjects.note(FailureSubject::kOutput, line.refused);
    end_failed(*refused, subjects);
  }
  if (line.batch) run_batch(file.settings, line);
  if (line.names_seen == 0) print_usage();
  if (line.info) shutdown(run_info(file));
  // With one name, standard input is answered on standard output.
  if (line.names_seen == 1)
    line.output_name =
        is_standard(line.input_name) ? kStandardName : line.input_name;

  const RunOutcome outcome = run_file(file);
  if (outcome.end == RunEnd::kFailed) shutdown(1);
  if (outcome.end == RunEnd::kInterrupted) {
    console_write(text_bytes(Text::kInterrupted));
    end_interrupted();
  }
  shutdown(0);
}

}  // namespace rpkt
