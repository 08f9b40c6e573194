// The chunk loop between the run's two open files, as its plan says:
// converts the whole input, printing one progress mark per 16 KiB chunk of
// it, and ends the run through fatal when a read or write fails, a WAV
// output would grow past what its header can hold, or an input yields less
// than a header already sent announced. Returns the sample bytes written. A
// request to stop ends the loop early, with what was converted written.
//
// The plan's kernel-copy chunks, when there are any, are copied inside the
// kernel from the input's first sample byte to the output's; the loop looks
// the same to the user either way. A FLAC side is decoded or encoded on the
// way.
#ifndef RPKT_DRIVER_CONVERT_FILES_H_
#define RPKT_DRIVER_CONVERT_FILES_H_

#include <cstdint>

#include "common/settings.h"
#include "driver/progress.h"
#include "driver/run_plan.h"
#include "driver/run_resources.h"

namespace rpkt {

uint64_t convert_files(const ConvSettings& settings, RunResources& resources,
                       const RunPlan& plan, Progress& progress);

}  // namespace rpkt

#endif  // RPKT_DRIVER_CONVERT_FILES_H_
