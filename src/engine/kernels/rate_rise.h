// The kernel for a rate rise: the output rate O above the input rate I,
// and at most three times it. Internal to the kernels.
#ifndef RPKT_ENGINE_KERNELS_RATE_RISE_H_
#define RPKT_ENGINE_KERNELS_RATE_RISE_H_

#include <cstdint>
#include <cstring>

#include "common/settings.h"
#include "engine/chunk_converter.h"
#include "engine/kernels/frame_steps.h"

namespace rpkt {
namespace kernels {

// floor(x / divisor) by one multiplication: exact for x below 2^21 and a
// divisor below 2^13.
struct Reciprocal {
  static constexpr int kShift = 34;
  uint64_t factor;
  explicit Reciprocal(int32_t divisor)
      : factor(((uint64_t{1} << kShift) + static_cast<uint64_t>(divisor) - 1) /
               static_cast<uint64_t>(divisor)) {}
  int32_t divide(int32_t x) const {
    return static_cast<int32_t>((static_cast<uint64_t>(x) * factor) >> kShift);
  }
};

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

// A rate rise: the output rate O above the input rate I, and at most three
// times it. Once the accumulator a is not negative it never is again, since
// each frame leaves it in [O - I, O); so every frame is emitted, after
// floor(a / I) midpoints with the frame before it. From the second frame of
// the stream on, that count is F = floor(O / I) - 1 or F + 1. A frame with
// F midpoints raises a by O - (F + 1) * I, so the frames until the next one
// with F + 1 are counted with one division, and their output (each frame
// with its F midpoints, laid out beforehand a block at a time in loops
// without decisions) is copied as one run.
template <SampleCoding In, SampleCoding Out, bool InStereo, bool OutStereo,
          bool Volume>
int32_t convert_rise(const ChunkConverter& run, EngineState& state,
                     const uint8_t* in, int32_t count, uint8_t* out) {
  constexpr int32_t kBlock = 256;
  constexpr int32_t kInFrame = frame_bytes(In, InStereo ? 2 : 1);
  constexpr int32_t kOutFrame = frame_bytes(Out, OutStereo ? 2 : 1);
  const int32_t frames = whole_frames(count, kInFrame);
  const int32_t fewer = run.out_rate / run.in_rate - 1;
  const int32_t one_more_from = (fewer + 1) * run.in_rate;
  const int32_t step = run.out_rate - one_more_from;
  const Reciprocal per_step(step > 0 ? step : 1);
  const int32_t unit = (fewer + 1) * kOutFrame;

  int32_t accumulator = state.accumulator;
  int32_t i = 0;
  // Frames dropped by a negative accumulator: none from the start of a run.
  for (; i < frames && accumulator < 0; ++i) accumulator += run.out_rate;

  uint8_t* write = out;
  int16_t left[kBlock + 1];  // [0] is the frame before the block
  int16_t right[kBlock + 1];
  uint8_t framed[kBlock * kOutFrame];
  uint8_t mids[kBlock * kOutFrame];
  uint8_t spread[kBlock * 3 * kOutFrame];
  left[0] = state.prev_left;
  right[0] = state.prev_right;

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
    const uint8_t* units = framed;
    if (fewer == 1) {
      build_units<kOutFrame, 1>(framed, mids, n, spread);
      units = spread;
    } else if (fewer == 2) {
      build_units<kOutFrame, 2>(framed, mids, n, spread);
      units = spread;
    }

    int32_t j = 0;
    if (accumulator < run.out_rate - run.in_rate) {
      // The first frame of the stream: as many midpoints as a allows.
      for (accumulator -= run.in_rate; accumulator >= 0;
           accumulator -= run.in_rate) {
        emit_value<Out, OutStereo>(write, (left[1] + left[0]) / 2,
                                   (right[1] + right[0]) / 2, run.out_mask);
        write += kOutFrame;
      }
      std::memcpy(write, framed, kOutFrame);
      write += kOutFrame;
      accumulator += run.out_rate;
      j = 1;
    }
    if (step == 0) {
      // O is a multiple of I: every frame has the same midpoints.
      std::memcpy(write, units + j * unit, static_cast<size_t>((n - j) * unit));
      write += (n - j) * unit;
      j = n;
    }
    while (j < n) {
      if (accumulator >= one_more_from) {
        emit_value<Out, OutStereo>(write, (left[j + 1] + left[j]) / 2,
                                   (right[j + 1] + right[j]) / 2, run.out_mask);
        write += kOutFrame;
        std::memcpy(write, units + j * unit, static_cast<size_t>(unit));
        write += unit;
        accumulator += step - run.in_rate;
        ++j;
        continue;
      }
      int32_t plain = per_step.divide(one_more_from - accumulator + step - 1);
      if (plain > n - j) plain = n - j;
      std::memcpy(write, units + j * unit, static_cast<size_t>(plain * unit));
      write += plain * unit;
      accumulator += plain * step;
      j += plain;
    }
    left[0] = left[n];
    right[0] = right[n];
    i += n;
  }

  state.accumulator = accumulator;
  state.prev_left = static_cast<int16_t>(left[0]);
  state.prev_right = static_cast<int16_t>(right[0]);
  return static_cast<int32_t>(write - out);
}

}  // namespace kernels
}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_RATE_RISE_H_
