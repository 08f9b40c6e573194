// The sums of an input's parts (check/layout_sums.h), each summed on its
// own with the pair before its first one, added into the sums of the
// whole: every count and sum added, the largest and the smallest kept.
// The parts may be added in any order; the sums are those of one pass.
#ifndef RPKT_CHECK_LAYOUT_PARTS_H_
#define RPKT_CHECK_LAYOUT_PARTS_H_

#include "check/layout_sums.h"
#include "check/layout_totals.h"

namespace rpkt {

inline void add_part_sums(const LayoutSums& part, LayoutSums& whole) {
  whole.pairs += part.pairs;
  whole.equal_pairs += part.equal_pairs;
  whole.zero_pairs += part.zero_pairs;
  add_reading_totals(part.as_claimed, whole.as_claimed);
  add_reading_totals(part.swapped, whole.swapped);
  whole.high_bytes += part.high_bytes;
  whole.low_bytes += part.low_bytes;
}

}  // namespace rpkt

#endif  // RPKT_CHECK_LAYOUT_PARTS_H_
