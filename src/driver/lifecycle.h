// The ways a run ends: the usage text (status 0), a failure message
// (status 1, through fatal in common/fatal.h), shutdown, and the end of a
// run that a signal stopped.
//
// shutdown releases what the attached run holds, each only if present, in a
// fixed order (input file, output file, input buffer, output buffer, staging
// buffer), then ends the process with the status.
#ifndef RPKT_DRIVER_LIFECYCLE_H_
#define RPKT_DRIVER_LIFECYCLE_H_

#include "common/settings.h"

namespace rpkt {

// The settings whose files and buffers shutdown releases.
void attach_run(ConvSettings* settings);

// The usage text, exactly as print_usage writes it.
const char* usage_text();

[[noreturn]] void print_usage();
[[noreturn]] void shutdown(int status);
// Releases as shutdown does, then ends the process by the signal that asked
// the run to stop (platform/process.h).
[[noreturn]] void end_interrupted();

}  // namespace rpkt

#endif  // RPKT_DRIVER_LIFECYCLE_H_
