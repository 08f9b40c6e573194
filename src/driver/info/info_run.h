// Info mode ("--info", "--json", "--check"): every name on the command
// line is an input, described and not converted; no file is written.
//
// Each input goes through the input side of a file's run (describe_file in
// driver/file_run.h), with the settings the option runs before the names
// gave, and is described from what its resolution found: its container
// and coding, channels, rate, frames and duration, and tags. A headerless
// input's samples are also read to their end through the layout check.
// An input that cannot be read gives its failure's text in its place, and
// the run goes on with the next.
//
// Up to "--jobs" inputs are described at a time, each on a worker thread
// holding that input's files and buffers alone (driver/ordered_jobs.h);
// their texts are printed whole in the inputs' order, so that the bytes
// printed are the same whatever "--jobs" says. An interrupt starts no
// other input and cuts short those being read, which print nothing; the
// texts of the inputs described before it are printed, then the
// interrupt's text, and the process ends by the caught signal.
#ifndef RPKT_DRIVER_INFO_INFO_RUN_H_
#define RPKT_DRIVER_INFO_INFO_RUN_H_

#include "driver/file_run.h"

namespace rpkt {

// Describes each of `base.line.names` in order, each in a run copied from
// `base`. Returns the status, unless interrupted: 1 when any input could
// not be read, else 0.
int run_info(const FileRun& base);

}  // namespace rpkt

#endif  // RPKT_DRIVER_INFO_INFO_RUN_H_
