// The kernel for a rate fall, the output rate O below the input rate I:
// frames are dropped or emitted as the accumulator decides, and no
// midpoint can occur, as the accumulator stays below O. Which frames a
// chunk emits is looked up in the run's course (rate_pattern.h); they are
// picked into a block and converted there as at equal rates. Internal to
// the kernels.
#ifndef RPKT_ENGINE_KERNELS_RATE_FALL_H_
#define RPKT_ENGINE_KERNELS_RATE_FALL_H_

#include <cstdint>
#include <cstring>

#include "common/settings.h"
#include "engine/chunk_converter.h"
#include "engine/kernels/frame_steps.h"
#include "engine/kernels/rate_pattern.h"
#include "engine/reference.h"

namespace rpkt {
namespace kernels {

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

// The frames a chunk emits, picked a block at a time and converted by the
// run's converter at equal rates (`picked`), which alone depends on the
// output and the volume. A state off the course, which no run leaves, is
// left to the reference.
template <SampleCoding In, bool InStereo>
int32_t convert_fall(const ChunkConverter& run, EngineState& state,
                     const uint8_t* in, int32_t count, uint8_t* out) {
  constexpr int32_t kInFrame = frame_bytes(In, InStereo ? 2 : 1);
  constexpr int32_t kPick = 1024;  // frames picked and converted at a time
  const RatePattern& course = *run.pattern;
  const int32_t frames = whole_frames(count, kInFrame);
  const int32_t phase = course.phase_of(state.accumulator);
  if (phase < 0) return convert_chunk(run.settings, state, in, count, out);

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
    write += run.picked(run, last, picked, n * kInFrame, write);
    for (int32_t c = 0; c < run.out_channels; ++c) state.prev[c] = last.prev[c];
    left -= n;
  }
  state.accumulator = course.accumulator[course.after(phase, frames)];
  return static_cast<int32_t>(write - out);
}

}  // namespace kernels
}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_RATE_FALL_H_
