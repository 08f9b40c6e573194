// The course of the rate accumulator over one period, made when compiling
// for every pair of the six rates of the fixed family, and for any other
// pair when a run first asks for it, so that the kernels of a rise or a
// fall look up what each input frame does instead of deciding it frame by
// frame.
//
// After each input frame the accumulator lies within O - I .. O - 1 (for
// input rate I and output rate O; frame_count.h), and it moves by O and by
// multiples of I, so the values it takes there are those of one lattice of
// step g = gcd(I, O): P = I / g of them, visited in a fixed order, one per
// input frame. That order is the course: phase p is the p-th value, from 0
// (where every stream starts) for a fall, or from O - I (where a rise's
// first frame leaves it) for a rise. From any phase the frames go on
// through the course, back to phase 0 after phase P - 1.
//
// A fall (O < I) emits the frame of a phase whose accumulator is not
// negative and drops the others: O / g frames a period. A rise (O > I)
// emits every frame, after mids[p] midpoints with the frame before it:
// F or F + 1 of them, F = floor(O / I) - 1.
//
// An accumulator off the course (below O - I, or off the lattice) has no
// phase; no run's state is, after its first frame, and the kernels leave
// such frames to the reference.
#ifndef RPKT_ENGINE_KERNELS_RATE_PATTERN_H_
#define RPKT_ENGINE_KERNELS_RATE_PATTERN_H_

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

struct RatePattern {
  static constexpr int32_t kEveryFrame = UINT16_MAX;

  int32_t period = 0;   // P; 0 where there is no course
  int32_t lattice = 1;  // g
  int32_t low = 0;      // O - I, the course's lowest value
  int32_t kept = 0;     // a fall's frames emitted a period
  int32_t fewest = 0;   // a rise's F
  // Each P long, by phase but for phase_by_value.
  const int32_t* accumulator = nullptr;  // before the frame of each phase
  // The phase of each lattice value, by (value - low) / g.
  const uint16_t* phase_by_value = nullptr;
  // A fall: the phases that emit, in order (`kept` of them), and for each
  // phase the index in that list of the first at or after it (`kept` for
  // none).
  const uint16_t* emitted = nullptr;
  const uint16_t* next_emitted = nullptr;
  // A rise: the midpoints before each phase's frame, and how many frames
  // from each phase on have F of them (kEveryFrame for a whole ratio, where
  // every frame has).
  const uint8_t* mids = nullptr;
  const uint16_t* plain_run = nullptr;

  // The phase of accumulator value `a`, or -1 off the course.
  int32_t phase_of(int32_t a) const {
    const int32_t d = a - low;
    if (d < 0 || d >= period * lattice || d % lattice != 0) return -1;
    return phase_by_value[d / lattice];
  }

  // The phase `frames` frames after `phase`.
  int32_t after(int32_t phase, int32_t frames) const {
    const int64_t at = static_cast<int64_t>(phase) + frames;
    return static_cast<int32_t>(at < period ? at : at % period);
  }
};

// The course for rates `in` and `out` (in Hz); none (period 0) when they
// are equal, when the course is too long for its tables (a period of
// kEveryFrame or more, as for 384,000 and 383,999 Hz), or when there is no
// memory for it. A course made for other rates than the six stays to the
// end of the process.
const RatePattern& rate_pattern(RateCode in, RateCode out);

}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_RATE_PATTERN_H_
