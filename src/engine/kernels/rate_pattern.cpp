#include "engine/kernels/rate_pattern.h"

#include <numeric>

namespace rpkt {
namespace {

void fall_course(RatePattern& p, int32_t in, int32_t out) {
  int32_t a = 0;
  for (int32_t phase = 0; phase < p.period; ++phase) {
    p.accumulator[phase] = static_cast<int16_t>(a);
    if (a >= 0) p.emitted[p.kept++] = static_cast<uint16_t>(phase);
    a += a >= 0 ? out - in : out;
  }
  int32_t next = p.kept;
  for (int32_t phase = p.period - 1; phase >= 0; --phase) {
    if (p.accumulator[phase] >= 0) --next;
    p.next_emitted[phase] = static_cast<uint16_t>(next);
  }
}

void rise_course(RatePattern& p, int32_t in, int32_t out) {
  int32_t a = out - in;
  p.fewest = out / in - 1;
  for (int32_t phase = 0; phase < p.period; ++phase) {
    p.accumulator[phase] = static_cast<int16_t>(a);
    p.mids[phase] = static_cast<uint8_t>(a / in);
    a += out - (a / in + 1) * in;
  }
  // Runs of F, counted back from each frame with F + 1; for a whole ratio
  // there is none.
  int32_t run = RatePattern::kEveryFrame;
  for (int32_t pass = 0; pass < 2; ++pass)
    for (int32_t phase = p.period - 1; phase >= 0; --phase) {
      if (p.mids[phase] > p.fewest)
        run = 0;
      else if (run != RatePattern::kEveryFrame)
        ++run;
      p.plain_run[phase] = run;
    }
}

}  // namespace

RatePattern make_rate_pattern(RateCode in, RateCode out) {
  RatePattern p;
  if (in == out || in <= 0 || out <= 0) return p;
  const int32_t lattice = std::gcd(in, out);
  if (in / lattice > RatePattern::kMaxPeriod) return p;
  p.lattice = lattice;
  p.period = in / lattice;
  p.low = out - in;
  if (out < in)
    fall_course(p, in, out);
  else
    rise_course(p, in, out);
  for (int32_t phase = 0; phase < p.period; ++phase)
    p.phase_by_value[(p.accumulator[phase] - p.low) / p.lattice] =
        static_cast<uint16_t>(phase);
  return p;
}

}  // namespace rpkt
