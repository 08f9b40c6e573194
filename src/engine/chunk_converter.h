// A run's chunk converter: the function chosen for the run once, before the
// first chunk, with what it needs of the settings worked out beside it.
//
// Calling one converts a chunk under the contract of convert_chunk (whole
// input frames only, `out` as large as the run sizes it, the state carried
// from chunk to chunk) and gives convert_chunk's bytes and state. Copying
// one is cheap, and it points only at data made when compiling: it may
// outlive the settings it was made from.
#ifndef RPKT_ENGINE_CHUNK_CONVERTER_H_
#define RPKT_ENGINE_CHUNK_CONVERTER_H_

#include <cstdint>

#include "common/settings.h"
#include "engine/engine_state.h"
#include "engine/kernels/rate_pattern.h"

namespace rpkt {

struct ChunkConverter {
  using Fn = int32_t (*)(const ChunkConverter& run, EngineState& state,
                         const uint8_t* in, int32_t count, uint8_t* out);
  using Flush = int32_t (*)(const ChunkConverter& run, EngineState& state,
                            uint8_t* out);

  // Returns the number of bytes written to `out`.
  int32_t operator()(EngineState& state, const uint8_t* in, int32_t count,
                     uint8_t* out) const {
    return fn(*this, state, in, count, out);
  }

  Fn fn = nullptr;
  // For a converter that holds part of the stream back: what the chunk
  // loop calls after the last chunk, until it returns 0, for the rest, each
  // call writing at most what one chunk can yield. Null for every other.
  Flush flush = nullptr;
  // Behind the narrowing of a wide input: the converter of its 16-bit
  // working values, which `fn` hands each narrowed block to.
  Fn stage = nullptr;
  // A fall's: the converter at equal rates of the frames it emits.
  Fn picked = nullptr;
  // The settings of what converts the 8- or 16-bit samples: the run's, or
  // for a wide input narrowed first, the run's with a 16-bit low-first
  // input. The converters hand states no run leaves to convert_chunk with
  // them.
  ConvSettings settings;
  int32_t in_frame_bytes = 0;  // one frame of the run's own input
  int32_t in_channels = 1;     // the samples of an input frame
  int32_t out_channels = 1;    // and of an output frame
  uint16_t in_mask = 0;        // flips the top bit of an unsigned input
  uint16_t out_mask = 0;       // and of an unsigned output
  int32_t volume = kUnityVolume;
  int32_t in_rate = 0;
  int32_t out_rate = 0;
  // The rate accumulator's course, for the kernels of a rise or a fall.
  const RatePattern* pattern = nullptr;
};

// The constants of `settings`, for a converter that runs `fn`.
ChunkConverter make_converter(const ConvSettings& settings,
                              ChunkConverter::Fn fn);

// convert_chunk with `run.settings`: the function of reference_converter.
int32_t run_reference(const ChunkConverter& run, EngineState& state,
                      const uint8_t* in, int32_t count, uint8_t* out);

// convert_chunk itself, as a run's converter.
ChunkConverter reference_converter(const ConvSettings& settings);

}  // namespace rpkt

#endif  // RPKT_ENGINE_CHUNK_CONVERTER_H_
