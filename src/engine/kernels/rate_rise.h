// The kernel for a rate rise: the output rate O above the input rate I,
// and at most three times it. Internal to the kernels.
#ifndef RPKT_ENGINE_KERNELS_RATE_RISE_H_
#define RPKT_ENGINE_KERNELS_RATE_RISE_H_

#include <cstdint>
#include <cstring>

#include "common/settings.h"
#include "engine/chunk_converter.h"
#include "engine/kernels/frame_steps.h"
#include "engine/kernels/rate_pattern.h"
#include "engine/reference.h"

namespace rpkt {
namespace kernels {

// Each frame of a block after Mids copies of its midpoint, from the encoded
// frames and midpoints.
template <int32_t kOutFrame, int Mids>
void build_units(const uint8_t* framed, const uint8_t* mids, int32_t n,
                 uint8_t* units) {
  for (int32_t j = 0; j < n; ++j) {
    uint8_t* unit = units + j * (Mids + 1) * kOutFrame;
    for (int32_t copy = 0; copy < Mids; ++copy)
      std::memcpy(unit + copy * kOutFrame, mids + j * kOutFrame, kOutFrame);
    std::memcpy(unit + Mids * kOutFrame, framed + j * kOutFrame, kOutFrame);
  }
}

// Copies `bytes` bytes in whole 16-byte pieces, so up to 15 bytes more:
// for a run of a rise's output that at least 16 more bytes follow, which
// overwrite them. The runs are mostly shorter than a call of memcpy is
// worth; `from` has the 15 bytes to spare.
inline void copy_run(uint8_t* to, const uint8_t* from, int32_t bytes) {
  for (int32_t k = 0; k < bytes; k += 16) {
    uint64_t low;
    uint64_t high;
    std::memcpy(&low, from + k, 8);
    std::memcpy(&high, from + k + 8, 8);
    std::memcpy(to + k, &low, 8);
    std::memcpy(to + k + 8, &high, 8);
  }
}

// A rate rise: the output rate O above the input rate I, and at most three
// times it. On the course every frame is emitted after F or F + 1
// midpoints with the frame before it (rate_pattern.h). A block's frames
// are laid out beforehand, each after its F midpoints, in loops without
// decisions; the output is then copied from them in runs, the course
// saying how long each run of frames with F midpoints is, with the one
// more midpoint put before each frame that has F + 1.
template <SampleCoding In, SampleCoding Out, bool InStereo, bool OutStereo,
          bool Volume>
int32_t convert_rise(const ChunkConverter& run, EngineState& state,
                     const uint8_t* in, int32_t count, uint8_t* out) {
  constexpr int32_t kBlock = 256;
  constexpr int32_t kInFrame = frame_bytes(In, InStereo ? 2 : 1);
  constexpr int32_t kOutFrame = frame_bytes(Out, OutStereo ? 2 : 1);
  const RatePattern& course = *run.pattern;
  const int32_t frames = whole_frames(count, kInFrame);
  const int32_t fewer = course.fewest;
  const int32_t unit = (fewer + 1) * kOutFrame;
  const bool every_frame = course.plain_run[0] == RatePattern::kEveryFrame;

  // The first frame of a stream, and states no run leaves, are off the
  // course: the reference takes those frames one at a time.
  uint8_t* write = out;
  int32_t i = 0;
  int32_t phase = course.phase_of(state.accumulator);
  for (; i < frames && phase < 0; ++i) {
    write +=
        convert_chunk(run.settings, state, in + i * kInFrame, kInFrame, write);
    phase = course.phase_of(state.accumulator);
  }
  if (i == frames) return static_cast<int32_t>(write - out);

  int16_t left[kBlock + 1];  // [0] is the frame before the block
  int16_t right[kBlock + 1];
  // The units, with the bytes that copy_run may read past the last.
  uint8_t framed[kBlock * kOutFrame + 16] = {};
  uint8_t mids[kBlock * kOutFrame];
  uint8_t spread[kBlock * 3 * kOutFrame + 16] = {};
  left[0] = static_cast<int16_t>(state.prev[0]);
  right[0] = static_cast<int16_t>(state.prev[1]);

  while (i < frames) {
    const int32_t n = frames - i < kBlock ? frames - i : kBlock;
    const uint8_t* read = in + i * kInFrame;
    for (int32_t j = 0; j < n; ++j) {
      int32_t l;
      int32_t r;
      frame_values<In, InStereo, OutStereo, Volume>(read + j * kInFrame, run, l,
                                                    r);
      left[j + 1] = static_cast<int16_t>(l);
      right[j + 1] = static_cast<int16_t>(r);
    }
    for (int32_t j = 0; j < n; ++j)
      emit_value<Out, OutStereo>(framed + j * kOutFrame, left[j + 1],
                                 right[j + 1], run.out_mask);
    // With no midpoint in the common case, they are made when they occur.
    if (fewer > 0)
      for (int32_t j = 0; j < n; ++j)
        emit_value<Out, OutStereo>(mids + j * kOutFrame,
                                   (left[j + 1] + left[j]) / 2,
                                   (right[j + 1] + right[j]) / 2, run.out_mask);
    // For a whole ratio every frame has F midpoints: the units are the
    // output.
    uint8_t* const spread_to = every_frame ? write : spread;
    const uint8_t* units = framed;
    if (fewer == 1) {
      build_units<kOutFrame, 1>(framed, mids, n, spread_to);
      units = spread;
    } else if (fewer == 2) {
      build_units<kOutFrame, 2>(framed, mids, n, spread_to);
      units = spread;
    }
    if (every_frame) {
      write += n * unit;
      left[0] = left[n];
      right[0] = right[n];
      i += n;
      continue;
    }

    // Units j .. j + count - 1 to the output; exactly when less than 16
    // bytes of the call's output would follow them.
    const auto copy_units = [&](int32_t j, int32_t count) {
      const uint8_t* from = units + j * unit;
      if ((frames - i - j - count) * kOutFrame >= 16)
        copy_run(write, from, count * unit);
      else
        std::memcpy(write, from, static_cast<size_t>(count * unit));
      write += count * unit;
    };
    for (int32_t j = 0; j < n;) {
      if (course.mids[phase] > fewer) {
        emit_value<Out, OutStereo>(write, (left[j + 1] + left[j]) / 2,
                                   (right[j + 1] + right[j]) / 2, run.out_mask);
        write += kOutFrame;
        copy_units(j, 1);
        phase = phase + 1 == course.period ? 0 : phase + 1;
        ++j;
        continue;
      }
      int32_t plain = course.plain_run[phase];
      if (plain > n - j) plain = n - j;
      copy_units(j, plain);
      phase = course.after(phase, plain);
      j += plain;
    }
    left[0] = left[n];
    right[0] = right[n];
    i += n;
  }

  state.accumulator = course.accumulator[phase];
  state.prev[0] = left[0];
  if constexpr (OutStereo) state.prev[1] = right[0];
  return static_cast<int32_t>(write - out);
}

}  // namespace kernels
}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_RATE_RISE_H_
