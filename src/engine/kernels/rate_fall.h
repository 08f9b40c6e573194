// The kernel for a rate fall, the output rate O below the input rate I:
// frames are dropped or emitted as the accumulator decides, and no
// midpoint can occur, as the accumulator stays below O. Internal to the
// kernels.
#ifndef RPKT_ENGINE_KERNELS_RATE_FALL_H_
#define RPKT_ENGINE_KERNELS_RATE_FALL_H_

#include <cstdint>

#include "common/settings.h"
#include "engine/chunk_converter.h"
#include "engine/kernels/frame_steps.h"

namespace rpkt {
namespace kernels {

template <SampleCoding In, SampleCoding Out, bool InStereo, bool OutStereo,
          bool Volume>
int32_t convert_fall(const ChunkConverter& run, EngineState& state,
                     const uint8_t* in, int32_t count, uint8_t* out) {
  constexpr int32_t kInFrame = frame_bytes(In, InStereo ? 2 : 1);
  constexpr int32_t kOutFrame = frame_bytes(Out, OutStereo ? 2 : 1);
  const int32_t frames = whole_frames(count, kInFrame);

  int32_t accumulator = state.accumulator;
  int32_t left = state.prev_left;
  int32_t right = state.prev_right;
  uint8_t* write = out;
  for (int32_t i = 0; i < frames; ++i) {
    // A frame the accumulator drops changes nothing but the accumulator.
    if (accumulator < 0) {
      accumulator += run.out_rate;
      continue;
    }
    frame_values<In, InStereo, OutStereo, Volume>(in + i * kInFrame, run, left,
                                                  right);
    emit_value<Out, OutStereo>(write, left, right, run.out_mask);
    write += kOutFrame;
    accumulator += run.out_rate - run.in_rate;
  }
  state.accumulator = accumulator;
  state.prev_left = static_cast<int16_t>(left);
  state.prev_right = static_cast<int16_t>(right);
  return static_cast<int32_t>(write - out);
}

}  // namespace kernels
}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_RATE_FALL_H_
