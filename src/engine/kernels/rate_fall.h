// The kernel for a rate fall, the output rate O below the input rate I:
// frames are dropped or emitted as the accumulator decides, and no
// midpoint can occur, as the accumulator stays below O. Which frames a
// chunk emits is looked up in the run's course (rate_pattern.h); they are
// picked into a block and converted there as at equal rates, with the
// loops of equal_rates.h. Internal to the kernels.
#ifndef RPKT_ENGINE_KERNELS_RATE_FALL_H_
#define RPKT_ENGINE_KERNELS_RATE_FALL_H_

#include <cstdint>
#include <cstring>

#include "common/settings.h"
#include "engine/chunk_converter.h"
#include "engine/kernels/equal_rates.h"
#include "engine/kernels/frame_steps.h"
#include "engine/kernels/rate_pattern.h"

namespace rpkt {
namespace kernels {

// Frame by frame, the accumulator deciding each: for a state off the course.
template <SampleCoding In, SampleCoding Out, bool InStereo, bool OutStereo,
          bool Volume>
int32_t fall_by_frames(const ChunkConverter& run, EngineState& state,
                       const uint8_t* in, int32_t frames, uint8_t* out) {
  constexpr int32_t kInFrame = frame_bytes(In, InStereo ? 2 : 1);
  constexpr int32_t kOutFrame = frame_bytes(Out, OutStereo ? 2 : 1);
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

// The frames the course emits among `frames` from `phase` on.
inline int32_t emitted_among(const RatePattern& course, int32_t phase,
                             int32_t frames) {
  const auto before = [&](int32_t p) {
    return p == course.period ? course.kept : course.next_emitted[p];
  };
  const int32_t whole = frames / course.period;
  const int32_t rest = frames % course.period;
  int32_t partial;
  if (phase + rest <= course.period)
    partial = before(phase + rest) - before(phase);
  else
    partial =
        course.kept - before(phase) + before(phase + rest - course.period);
  return whole * course.kept + partial;
}

// Every Stride-th frame of `Frame` bytes from `from` on, `n` of them: a
// loop the compiler puts on vectors, for the falls by a whole ratio.
template <int32_t Stride, int32_t Frame>
void pick_every(const uint8_t* from, int32_t n, uint8_t* to) {
  for (int32_t j = 0; j < n; ++j)
    std::memcpy(to + j * Frame, from + j * Stride * Frame, Frame);
}

// The next `n` frames the course emits, from emitted[next] of the period
// that input frame `base` starts.
template <int32_t Frame>
void pick_emitted(const RatePattern& course, const uint8_t* in, int32_t n,
                  int32_t& next, int32_t& base, uint8_t* to) {
  if (course.kept == 1 && (course.period == 2 || course.period == 3)) {
    const uint8_t* from = in + (base + course.emitted[0]) * Frame;
    if (course.period == 2)
      pick_every<2, Frame>(from, n, to);
    else
      pick_every<3, Frame>(from, n, to);
    base += n * course.period;
    return;
  }
  for (int32_t j = 0; j < n; ++j) {
    std::memcpy(to + j * Frame, in + (base + course.emitted[next]) * Frame,
                Frame);
    if (++next == course.kept) {
      next = 0;
      base += course.period;
    }
  }
}

template <SampleCoding In, SampleCoding Out, bool InStereo, bool OutStereo,
          bool Volume>
int32_t convert_fall(const ChunkConverter& run, EngineState& state,
                     const uint8_t* in, int32_t count, uint8_t* out) {
  constexpr int32_t kInFrame = frame_bytes(In, InStereo ? 2 : 1);
  constexpr int32_t kPick = 1024;  // frames picked and converted at a time
  const RatePattern& course = run.pattern;
  const int32_t frames = whole_frames(count, kInFrame);
  const int32_t phase = course.phase_of(state.accumulator);
  if (phase < 0)
    return fall_by_frames<In, Out, InStereo, OutStereo, Volume>(run, state, in,
                                                                frames, out);

  // Input frame `base` starts the course's period, at emitted[next].
  int32_t next = course.next_emitted[phase];
  int32_t base = -phase;
  if (next == course.kept) {
    next = 0;
    base += course.period;
  }
  int32_t left = emitted_among(course, phase, frames);
  uint8_t picked[kPick * kInFrame];
  uint8_t* write = out;
  EngineState last;
  while (left > 0) {
    const int32_t n = left < kPick ? left : kPick;
    pick_emitted<kInFrame>(course, in, n, next, base, picked);
    last = EngineState();
    if constexpr (InStereo == OutStereo)
      write += convert_samples<In, Out, InStereo, Volume>(run, last, picked,
                                                          n * kInFrame, write);
    else
      write += convert_frames<In, Out, InStereo, OutStereo, Volume>(
          run, last, picked, n * kInFrame, write);
    state.prev_left = last.prev_left;
    state.prev_right = last.prev_right;
    left -= n;
  }
  state.accumulator = course.accumulator[course.after(phase, frames)];
  return static_cast<int32_t>(write - out);
}

}  // namespace kernels
}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_RATE_FALL_H_
