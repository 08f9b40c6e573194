// A vector path's totals of one round (check/layout_sums.h), each gathered
// from its lanes, added into the sums: the same steps for every path.
#ifndef RPKT_CHECK_LAYOUT_TOTALS_H_
#define RPKT_CHECK_LAYOUT_TOTALS_H_

#include <algorithm>
#include <cstdint>

#include "check/layout_sums.h"

namespace rpkt {

// A reading's totals into `r`: the sums added, the extremes kept.
inline void add_reading_totals(const ReadingSums& round, ReadingSums& r) {
  r.within += round.within;
  r.across += round.across;
  r.apart_even += round.apart_even;
  r.apart_odd += round.apart_odd;
  r.distance += round.distance;
  r.peak = std::max(r.peak, round.peak);
  r.least = std::min(r.least, round.least);
  r.full_scale += round.full_scale;
  r.middle += round.middle;
}

// A 16-bit round's pairs, equal and zero pairs, and the differences of
// its even bytes and of all its bytes, one sample apart.
inline void add_pair_totals(uint64_t pairs, uint64_t equal, uint64_t zero,
                            uint64_t even_bytes, uint64_t all_bytes,
                            bool high_first, LayoutSums& sums) {
  sums.pairs += pairs;
  sums.equal_pairs += equal;
  sums.zero_pairs += zero;
  const uint64_t odd_bytes = all_bytes - even_bytes;
  sums.high_bytes += high_first ? even_bytes : odd_bytes;
  sums.low_bytes += high_first ? odd_bytes : even_bytes;
}

}  // namespace rpkt

#endif  // RPKT_CHECK_LAYOUT_TOTALS_H_
