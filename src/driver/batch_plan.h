// A batch's plan: the files it converts, in the order it converts and
// prints them, each with the folder its output goes to, and how many the
// walk passed over.
//
// Each input name is a job into the batch's folder, in the order of the
// command line, except a folder given with "--recursive": that is walked
// (platform/folder_walk.h) and each file in it is a job into the folder
// at the file's place inside the one given ("in/sub/b.S44" into
// "out/sub/"). The batch's folder itself is never walked. With no folder
// (the one-name form of "--recursive") each job's output goes beside its
// input. A walked job's unknown format is passed over when it is run
// (driver/file_run.h), as is any format "--only" leaves out. A folder the
// walk cannot read is a job that fails to open, naming it. The made names
// are found as each job runs, from the input's format; of two equal ones
// the earlier job's wins (driver/output_claims.h).
#ifndef RPKT_DRIVER_BATCH_PLAN_H_
#define RPKT_DRIVER_BATCH_PLAN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "driver/arguments.h"

namespace rpkt {

struct BatchJob {
  std::string input;
  // The folder of the output, ending with a separator; empty: the output
  // goes beside the input.
  std::string folder;
  bool walked = false;  // found by the walk: an unknown format is passed over
};

struct BatchPlan {
  std::vector<BatchJob> jobs;
  uint64_t passed_over = 0;  // by the walk: links to folders, devices
};

BatchPlan plan_batch(const CommandLine& line);

}  // namespace rpkt

#endif  // RPKT_DRIVER_BATCH_PLAN_H_
