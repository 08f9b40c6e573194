// The sums a headerless input's samples leave in one pass, from which the
// layout check's rules decide (check/layout_rules.h).
//
// The samples are read in pairs, an even-numbered sample and the odd one
// after it, counted from the input's first byte: the two channels of a
// frame when the input is stereo, two neighbours when it is mono. For each
// reading the sums hold the absolute differences of neighbours, wrapped to
// the sample's width (so that they do not depend on the sign), within a
// pair, across pairs and two samples apart, and the level: the distances
// from zero, the largest and the smallest, and the samples at full scale
// and at the middle (full scale, or a step below, with the other sign).
// A 16-bit input is read in both byte orders at once, and its high and
// low bytes are summed as two byte streams of their own, for the width
// rule. The first pair stands in for the samples before it, so one
// difference of the whole input is an extra one; a last sample without its
// pair is left out. Integer sums only: they are exact on any host, and
// every vector path gives the plain one's sums to the last unit.
#ifndef RPKT_CHECK_LAYOUT_SUMS_H_
#define RPKT_CHECK_LAYOUT_SUMS_H_

#include <cstddef>
#include <cstdint>

namespace rpkt {

// One reading of the samples: a width, an order and a sign.
struct ReadingSums {
  uint64_t within = 0;          // |x[2p+1] - x[2p]|
  uint64_t across = 0;          // |x[2p] - x[2p-1]|
  uint64_t apart_even = 0;      // |x[2p] - x[2p-2]|
  uint64_t apart_odd = 0;       // |x[2p+1] - x[2p-1]|
  uint64_t distance = 0;        // |x| with the sign taken as two's complement
  uint32_t peak = 0;            // the largest |x|
  uint32_t least = UINT32_MAX;  // the smallest |x|; UINT32_MAX: none yet
  uint64_t full_scale = 0;      // |x| at full scale or one step below
  uint64_t middle = 0;          // |x| <= 1: as far from zero once flipped
};

struct LayoutSums {
  uint64_t pairs = 0;
  uint64_t equal_pairs = 0;  // pairs whose two samples are equal
  uint64_t zero_pairs = 0;   // of them, the pairs of zero bytes
  ReadingSums as_claimed;    // the samples in the claimed byte order
  ReadingSums swapped;       // a 16-bit input in the other order
  // A 16-bit input's high and low bytes (in the claimed order) as two
  // 8-bit streams: |b[k] - b[k-1]|, one sample apart.
  uint64_t high_bytes = 0;
  uint64_t low_bytes = 0;
};

// Adds `pairs` pairs of 8-bit samples at `bytes` (2 bytes a pair) to
// `sums`; the pair before them lies just before `bytes`.
void add_8bit_pairs(const uint8_t* bytes, size_t pairs, LayoutSums& sums);

// Adds `pairs` pairs of 16-bit samples at `bytes` (4 bytes a pair), high
// byte first when `high_first`; the pair before them lies just before
// `bytes`, in the same layout.
void add_16bit_pairs(const uint8_t* bytes, size_t pairs, bool high_first,
                     LayoutSums& sums);

// The ways of computing the sums: one pair at a time, without vector
// instructions, and on SSE2 and AVX2 vectors. Each gives the plain way's
// sums to the last unit; the two above take the fastest that runs.
enum class SumsPath { kPlain, kSse2, kAvx2 };

// Whether this build has `path` and this processor runs it.
bool sums_path_runs(SumsPath path);

// The two above on `path`, which must run.
void add_8bit_pairs_on(SumsPath path, const uint8_t* bytes, size_t pairs,
                       LayoutSums& sums);
void add_16bit_pairs_on(SumsPath path, const uint8_t* bytes, size_t pairs,
                        bool high_first, LayoutSums& sums);

}  // namespace rpkt

#endif  // RPKT_CHECK_LAYOUT_SUMS_H_
