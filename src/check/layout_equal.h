// Whether two layout checks agree, field by field: their sums
// (check/layout_sums.h) and their reports (check/layout_check.h). For the
// tests and fuzz targets that hold one way of checking against another.
#ifndef RPKT_CHECK_LAYOUT_EQUAL_H_
#define RPKT_CHECK_LAYOUT_EQUAL_H_

#include <cstddef>

#include "check/layout_check.h"
#include "check/layout_sums.h"

namespace rpkt {

inline bool same_sums(const ReadingSums& a, const ReadingSums& b) {
  return a.within == b.within && a.across == b.across &&
         a.apart_even == b.apart_even && a.apart_odd == b.apart_odd &&
         a.distance == b.distance && a.peak == b.peak && a.least == b.least &&
         a.full_scale == b.full_scale && a.middle == b.middle;
}

inline bool same_sums(const LayoutSums& a, const LayoutSums& b) {
  return a.pairs == b.pairs && a.equal_pairs == b.equal_pairs &&
         a.zero_pairs == b.zero_pairs &&
         same_sums(a.as_claimed, b.as_claimed) &&
         same_sums(a.swapped, b.swapped) && a.high_bytes == b.high_bytes &&
         a.low_bytes == b.low_bytes;
}

inline bool same_report(const LayoutReport& a, const LayoutReport& b) {
  if (!(a.fitted == b.fitted) || a.findings.size() != b.findings.size())
    return false;
  for (size_t i = 0; i < a.findings.size(); ++i) {
    const LayoutFinding &x = a.findings[i], &y = b.findings[i];
    if (x.kind != y.kind || x.measure != y.measure || !(x.better == y.better) ||
        x.container != y.container)
      return false;
  }
  return true;
}

}  // namespace rpkt

#endif  // RPKT_CHECK_LAYOUT_EQUAL_H_
