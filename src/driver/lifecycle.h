// The ways a run ends: the usage text, the version line or the full help
// (status 0, on standard output wherever the other texts go), a failure
// message (status 1, through fatal in common/fatal.h or end_failed),
// shutdown, and the end of a run that a signal stopped.
//
// Each ends the process; what a file's run held is given back before, by
// the run itself (driver/file_run.h).
#ifndef RPKT_DRIVER_LIFECYCLE_H_
#define RPKT_DRIVER_LIFECYCLE_H_

#include "common/texts.h"
#include "driver/failure_text.h"

namespace rpkt {

// The usage text, exactly as print_usage writes it, and the line that
// print_version writes.
const char* usage_text();
const char* version_line();

[[noreturn]] void print_usage();
[[noreturn]] void print_version();
// The full help, in the form the locale gives standard output, a terminal
// or not (driver/terminal_texts.h).
[[noreturn]] void print_help();
[[noreturn]] void shutdown(int status);
// Prints the line of a failure (driver/failure_text.h), naming `subjects`,
// then shuts down with status 1.
[[noreturn]] void end_failed(Text message,
                             const FailureSubjects& subjects = {});
// Ends the process by the signal that asked the run to stop
// (platform/process.h).
[[noreturn]] void end_interrupted();

}  // namespace rpkt

#endif  // RPKT_DRIVER_LIFECYCLE_H_
