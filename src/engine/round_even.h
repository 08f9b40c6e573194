// The nearest integer, ties to even, of a double within +-2^31, the same
// on every host. Where double arithmetic is done in double, adding and
// taking off 1.5 * 2^52 rounds so in the default rounding mode; with wider
// intermediates (x87) it would not, and nearbyint does it there. Internal
// to the engine.
#ifndef RPKT_ENGINE_ROUND_EVEN_H_
#define RPKT_ENGINE_ROUND_EVEN_H_

#include <cfloat>
#include <cmath>

namespace rpkt {

inline double round_even(double value) {
#if FLT_EVAL_METHOD == 0
  constexpr double kRounder = 6755399441055744.0;
  return (value + kRounder) - kRounder;
#else
  return std::nearbyint(value);
#endif
}

}  // namespace rpkt

#endif  // RPKT_ENGINE_ROUND_EVEN_H_
