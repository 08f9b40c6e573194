// A batch, from its command line to the exit status:
//   rpkt [in opt] inpcm [out opt] inpcm... [out opt] folder
//   rpkt --recursive [in opt] folder [out opt] [folder]
//
// Plans the jobs (driver/batch_plan.h) and runs each through run_file
// (driver/file_run.h), up to "--jobs" of them at a time (by default one
// for each processor), each on a worker thread that keeps the file's
// texts (its reports, marks and failure) in a buffer of its own
// (driver/ordered_jobs.h). The buffers are printed whole in the order of the
// jobs as each is done, so that off a terminal the bytes printed are the
// same whatever "--jobs" says. On a terminal each file's progress line
// gives way to one line for the batch (driver/batch_line.h). A file that
// fails has printed its failure's line, and the batch goes on. Each file
// holds its own buffers only while it runs, so no more than "--jobs"
// files' buffers are held at a time.
//
// At the end the summary line (driver/batch_summary.h), and status 0 when
// no file failed, 1 otherwise. An interrupt lets every running file end
// with a valid output and starts no other; the texts of the files that
// ran, the interrupt's text and the summary are printed, and the process
// ends by the caught signal. It never returns.
#ifndef RPKT_DRIVER_BATCH_RUN_H_
#define RPKT_DRIVER_BATCH_RUN_H_

#include "common/settings.h"
#include "driver/arguments.h"

namespace rpkt {

[[noreturn]] void run_batch(const ConvSettings& settings,
                            const CommandLine& line);

}  // namespace rpkt

#endif  // RPKT_DRIVER_BATCH_RUN_H_
