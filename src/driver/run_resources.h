// What a run holds that must be given back: its two files, the decoder or
// encoder a side's container row keeps (a FLAC side's), the chunk loop's
// two buffers and a band-limited run's stage.
//
// The run sequence acquires them in a fixed order (input, its decoder,
// output, its encoder, input buffer, output buffer, stage);
// release_run_resources gives back each one that is present, the rows'
// sides first (each row's release: a FLAC output is completed, so that it
// stays a whole stream), then the others in that order, and may be called
// at any point of the run, from any ending path.
#ifndef RPKT_DRIVER_RUN_RESOURCES_H_
#define RPKT_DRIVER_RUN_RESOURCES_H_

#include <cstdint>

#include "formats/container.h"
#include "platform/file.h"

namespace rpkt {

struct BandLimitedStage;  // engine/band_limited.h

struct RunResources {
  File input;
  File output;
  ContainerSides sides;
  uint8_t* input_buffer = nullptr;
  uint8_t* output_buffer = nullptr;
  BandLimitedStage* band_stage = nullptr;
};

void release_run_resources(RunResources& resources);

}  // namespace rpkt

#endif  // RPKT_DRIVER_RUN_RESOURCES_H_
