// The course of the rate accumulator over one period, worked out once for
// a run whose two rates differ, so that the kernels look up what each
// input frame does instead of deciding it frame by frame.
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
// phase; no run's state is, after its first frame, and the kernels take
// such frames one by one as the reference does.
#ifndef RPKT_ENGINE_KERNELS_RATE_PATTERN_H_
#define RPKT_ENGINE_KERNELS_RATE_PATTERN_H_

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

struct RatePattern {
  // The longest course of the six rate codes: 3200 to 2205.
  static constexpr int32_t kMaxPeriod = 640;

  int32_t period = 0;   // P; 0 for equal rates, which have no course
  int32_t lattice = 0;  // g
  int32_t low = 0;      // O - I, the course's lowest value
  int32_t kept = 0;     // a fall's frames emitted a period
  int32_t fewest = 0;   // a rise's F
  int16_t accumulator[kMaxPeriod] = {};  // before the frame of each phase
  // A fall: the phases that emit, in order, and for each phase the index
  // in that list of the first at or after it (`kept` for none).
  uint16_t emitted[kMaxPeriod] = {};
  uint16_t next_emitted[kMaxPeriod] = {};
  // A rise: the midpoints before each phase's frame, and how many frames
  // from each phase on have F of them (for a whole ratio, where every frame
  // has, kEveryFrame).
  uint8_t mids[kMaxPeriod] = {};
  int32_t plain_run[kMaxPeriod] = {};
  static constexpr int32_t kEveryFrame = INT32_MAX;
  // The phase of each lattice value, by (value - low) / g.
  uint16_t phase_by_value[kMaxPeriod] = {};

  // The phase of accumulator value `a`, or -1 off the course.
  int32_t phase_of(int32_t a) const {
    const int32_t d = a - low;
    if (period == 0 || d < 0 || d >= period * lattice || d % lattice != 0)
      return -1;
    return phase_by_value[d / lattice];
  }

  // The phase `frames` frames after `phase`.
  int32_t after(int32_t phase, int32_t frames) const {
    const int64_t at = static_cast<int64_t>(phase) + frames;
    return static_cast<int32_t>(at < period ? at : at % period);
  }
};

// The course for rates `in` and `out` (two of the six codes); no course
// (period 0) when they are equal, or for others whose course is longer
// than kMaxPeriod.
RatePattern make_rate_pattern(RateCode in, RateCode out);

}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_RATE_PATTERN_H_
