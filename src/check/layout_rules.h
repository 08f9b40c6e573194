// The rules that turn a headerless input's sums (check/layout_sums.h) into
// findings, with the thresholds of check/layout_thresholds.h.
//
// In order: the byte order of a 16-bit input, whose sum of neighbouring
// differences (within a channel: one sample apart for mono, two for
// stereo) is compared in both orders; then, in the order that fits, the
// sign, from the mean distance from zero; silence, from the largest
// distance; the width, from the two byte streams' differences; the
// channels, from the pairs' differences; dual mono, from the pairs whose
// samples are equal; clipping, from the samples at full scale. Silence
// leaves out the findings after it, whose sums it empties; a width finding
// those after it, which read samples that are not there, and the byte
// order (8-bit found) or the sign (16-bit found), read in the other width.
// An input of fewer samples than the thresholds' least gives only the
// header finding.
//
// How stereo the samples look: with `within` and `across` the pairs'
// differences, the larger m and the smaller n, and `apart` the mean of
// those two samples apart, (m / apart) / (n / m). One signal gives pairs
// whose differences are alike (n / m near 1) and smaller than two samples
// apart (m / apart near 1/2 for music, 1 for noise); two signals give
// either pairs unlike their neighbours (n / m small: correlated channels)
// or differences larger than the signals' own (m / apart large).
#ifndef RPKT_CHECK_LAYOUT_RULES_H_
#define RPKT_CHECK_LAYOUT_RULES_H_

#include <cstdint>

#include "check/layout_check.h"
#include "check/layout_sums.h"

namespace rpkt {

// `numerator` over `denominator` in thousandths, exact to the last unit
// for sums below 2^54; UINT64_MAX for a zero denominator.
uint64_t thousandths(uint64_t numerator, uint64_t denominator);

// The findings on `sums` of an input claimed to be `claimed`, and a header
// `container` (kNoFormat for none) found at `offset`.
LayoutReport judge_layout(const RawLayout& claimed, const LayoutSums& sums,
                          FormatCode container, uint64_t offset);

}  // namespace rpkt

#endif  // RPKT_CHECK_LAYOUT_RULES_H_
