// The steps the kernels are made of, as templates over what a run fixes:
// one input frame as the rate step sees it (decoded, mixed or split,
// scaled), and one output frame stored. Each computes what the reference
// computes for the same step. Internal to the kernels.
#ifndef RPKT_ENGINE_KERNELS_FRAME_STEPS_H_
#define RPKT_ENGINE_KERNELS_FRAME_STEPS_H_

#include <cstdint>

#include "common/settings.h"
#include "common/wrap16.h"
#include "engine/chunk_converter.h"
#include "engine/sample_layout.h"

namespace rpkt {
namespace kernels {

inline int32_t whole_frames(int32_t count, int32_t frame) {
  return count > 0 ? count / frame : 0;
}

template <SampleCoding Out, bool OutStereo>
inline void emit(uint8_t* at, uint16_t left, uint16_t right) {
  SampleLayout<Out>::store(at, left);
  if constexpr (OutStereo)
    SampleLayout<Out>::store(at + SampleLayout<Out>::kBytes, right);
}

template <SampleCoding Out, bool OutStereo>
inline void emit_value(uint8_t* at, int32_t left, int32_t right,
                       uint16_t mask) {
  emit<Out, OutStereo>(at, static_cast<uint16_t>(left) ^ mask,
                       static_cast<uint16_t>(right) ^ mask);
}

// One input frame decoded, mixed or split to the output channels and scaled:
// the frame as the rate step sees it. A mono pair keeps R at 0.
template <SampleCoding In, bool InStereo, bool OutStereo, bool Volume>
inline void frame_values(const uint8_t* read, const ChunkConverter& run,
                         int32_t& left, int32_t& right) {
  left = wrap16(SampleLayout<In>::load16(read) ^ run.in_mask);
  right = 0;
  if constexpr (InStereo)
    right = wrap16(SampleLayout<In>::load16(read + SampleLayout<In>::kBytes) ^
                   run.in_mask);
  if constexpr (InStereo && !OutStereo) left = (left + right) / 2;
  if constexpr (!InStereo && OutStereo) right = left;
  if constexpr (Volume) {
    left = wrap16(run.volume * left / 256);
    right = wrap16(run.volume * right / 256);
  }
}

// The last of `frames` input frames at `in`, as the rate step keeps it.
template <SampleCoding In, bool InStereo, bool OutStereo, bool Volume>
inline void keep_last(const uint8_t* in, int32_t frames,
                      const ChunkConverter& run, EngineState& state) {
  if (frames <= 0) return;
  constexpr int32_t kInFrame = frame_bytes(In, InStereo ? 2 : 1);
  int32_t left;
  int32_t right;
  frame_values<In, InStereo, OutStereo, Volume>(in + (frames - 1) * kInFrame,
                                                run, left, right);
  state.prev[0] = left;
  if constexpr (OutStereo) state.prev[1] = right;
}

}  // namespace kernels
}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_FRAME_STEPS_H_
