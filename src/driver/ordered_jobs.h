// Jobs on worker threads, their texts printed in the jobs' order: the
// frame of a batch (driver/batch_run.h) and of info mode
// (driver/info/info_run.h).
//
// run_ordered runs jobs 0 to `count` - 1, up to `threads` of them at a
// time, each on a worker thread that takes the next job not yet taken.
// What a job writes to the console is kept whole in a buffer of its own
// (console_capture) and handed to `print` on the calling thread, in the
// jobs' order, as each is done: the bytes printed are the same whatever
// `threads` says. A job's text is held from its end until it is printed,
// and nothing else of a job outlives its run.
//
// The stop signals are caught (platform/process.h) before the first job
// and on each worker. Once a stop is requested no job is started; the
// jobs running end as they do on a stop, and every job that ran is
// printed. A worker that cannot be started is left out, the others doing
// its share; run_ordered returns false, having run nothing, when none can
// be.
#ifndef RPKT_DRIVER_ORDERED_JOBS_H_
#define RPKT_DRIVER_ORDERED_JOBS_H_

#include <cstddef>
#include <functional>
#include <string>

namespace rpkt {

struct OrderedJobs {
  size_t count = 0;
  size_t threads = 1;  // at most this many at a time, 1 or more
  // On a worker thread: runs one job.
  std::function<void(size_t job)> run;
  // On the calling thread, in the jobs' order: one job's text, once it is
  // done.
  std::function<void(size_t job, const std::string& text)> print;
  // When set, called on the calling thread once the workers have started,
  // and then every tenth of a second while it waits for a job: a
  // terminal's line redrawn.
  std::function<void()> waiting;
};

bool run_ordered(const OrderedJobs& jobs);

// The threads "--jobs=N" asks for (driver/arguments.h): N, or for 0 one
// for each processor, 1 to kMaxJobs.
size_t job_threads(int jobs);

}  // namespace rpkt

#endif  // RPKT_DRIVER_ORDERED_JOBS_H_
