/*
 * Gives back what a run holds, nulling each freed pointer so that a later call does not free it
 * again.
 */
#include "driver/run_resources.h"

#include "engine/band_limited.h"
#include "formats/containers.h"
#include "platform/memory.h"

namespace rpkt {

void release_run_resources(RunResources& resources) {
  // Before the files close, because completing a FLAC output still needs its file.
  for (const Container* row : containers())
    if (row->release != nullptr) row->release(resources.sides);
  file_close(resources.input);
  file_close(resources.output);
  memory_free(resources.input_buffer);
  resources.input_buffer = nullptr;
  memory_free(resources.output_buffer);
  resources.output_buffer = nullptr;
  close_band_limited(resources.band_stage);
  resources.band_stage = nullptr;
}

}  // namespace rpkt
