/*
 * Adds up the differences and levels of 8- and 16-bit sample pairs, one pair at a time or on
 * vectors, with the same totals either way. A call picks a path, which takes as many whole vectors
 * as it can and hands the pairs left over to the next narrower path, down to the plain loop. The
 * vector loops work in rounds short enough for their narrow lanes, then fold each round into the
 * 64-bit totals. Since differences reach back one pair, the bytes just before the input must be
 * readable on every path.
 */
#include "check/layout_sums.h"

#include <algorithm>

#include "check/layout_sums_avx2.h"
#include "check/layout_totals.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
// SSE2 is part of every x86-64 processor, so this path is chosen when building and needs no test
// at run time.
#define RPKT_LAYOUT_SSE2 1
#endif

namespace rpkt {
namespace {

// |a - b| wrapped to 8 or 16 bits: the difference whatever the sign.
inline uint32_t wrapped8(uint32_t a, uint32_t b) {
  // Bytes 250 and 5 differ by 245 unsigned but by 11 as signed -6 and 5; 245 wraps to -11, so both
  // give 11. The negation is done in 32 bits, so -128 gives 128.
  const int32_t d = static_cast<int8_t>(static_cast<uint8_t>(a - b));
  return static_cast<uint32_t>(d < 0 ? -d : d);
}

// As wrapped8, with results from 0 to 32768; the largest would not fit a signed 16-bit number.
inline uint32_t wrapped16(uint32_t a, uint32_t b) {
  const int32_t d = static_cast<int16_t>(static_cast<uint16_t>(a - b));
  return static_cast<uint32_t>(d < 0 ? -d : d);
}

// 0xFF gives 1, 0x81 gives 127 and 0x80 gives 128.
inline uint32_t distance8(uint32_t x) {
  const int32_t v = static_cast<int8_t>(static_cast<uint8_t>(x));
  return static_cast<uint32_t>(v < 0 ? -v : v);
}

inline uint32_t distance16(uint32_t x) {
  const int32_t v = static_cast<int16_t>(static_cast<uint16_t>(x));
  return static_cast<uint32_t>(v < 0 ? -v : v);
}

// The reference for the vector paths, and the end of each of them for the pairs that fill no
// vector. `pairs` may be 0, and then no byte is read.
void add_8bit_pairs_plain(const uint8_t* bytes, size_t pairs,
                          LayoutSums& sums) {
  // The call's sums, apart from the totals so that they stay in registers.
  ReadingSums s;
  uint64_t equal = 0, zero = 0;
  for (size_t p = 0; p < pairs; ++p) {
    const uint8_t* at = bytes + 2 * p;
    // The pair before is read at negative offsets, so `bytes` must have two readable bytes in
    // front of it even for the first pair.
    const uint32_t e = at[0], o = at[1], e0 = at[-2], o0 = at[-1];
    s.within += wrapped8(o, e);
    s.across += wrapped8(e, o0);
    s.apart_even += wrapped8(e, e0);
    s.apart_odd += wrapped8(o, o0);
    const uint32_t de = distance8(e), dd = distance8(o);
    s.distance += de + dd;
    s.peak = std::max(s.peak, std::max(de, dd));
    s.least = std::min(s.least, std::min(de, dd));
    // Counts 0x7F, 0x80 and 0x81, the bytes that 0xFF, 0x00 and 0x01 become when the sign bit is
    // flipped. The next line counts those three, so the two counts trade places under the other
    // sign.
    s.full_scale += (de >= 127) + (dd >= 127);
    s.middle += (de <= 1) + (dd <= 1);
    equal += e == o;
    zero += (e | o) == 0;
  }
  add_reading_totals(s, sums.as_claimed);
  sums.pairs += pairs;
  sums.equal_pairs += equal;
  sums.zero_pairs += zero;
}

// Reads each pair in both byte orders at once, `c` as claimed and `w` swapped. The pair before
// takes four readable bytes in front of `bytes`.
void add_16bit_pairs_plain(const uint8_t* bytes, size_t pairs, bool high_first,
                           LayoutSums& sums) {
  // Offsets of the high and low byte within a sample: 0 and 1 when the high byte is first,
  // otherwise 1 and 0.
  const int hi = high_first ? 0 : 1, lo = 1 - hi;
  ReadingSums c, w;
  uint64_t equal = 0, zero = 0, high = 0, low = 0;
  for (size_t p = 0; p < pairs; ++p) {
    const uint8_t* at = bytes + 4 * p;
    // Each sample's high and low byte as the claimed order has them.
    const uint32_t eh = at[hi], el = at[lo], oh = at[2 + hi], ol = at[2 + lo];
    // `p` is the odd sample of the pair before, one sample back from `e`; `q` is its even sample,
    // two back.
    const uint32_t ph = at[-2 + hi], pl = at[-2 + lo];
    const uint32_t qh = at[-4 + hi], ql = at[-4 + lo];
    const uint32_t e = eh << 8 | el, o = oh << 8 | ol;
    const uint32_t e0 = qh << 8 | ql, o0 = ph << 8 | pl;
    // Built from the same bytes with the halves exchanged: 0x1234 in the claimed order is 0x3412
    // here.
    const uint32_t se = el << 8 | eh, so = ol << 8 | oh;
    const uint32_t se0 = ql << 8 | qh, so0 = pl << 8 | ph;
    c.within += wrapped16(o, e);
    c.across += wrapped16(e, o0);
    c.apart_even += wrapped16(e, e0);
    c.apart_odd += wrapped16(o, o0);
    w.within += wrapped16(so, se);
    w.across += wrapped16(se, so0);
    w.apart_even += wrapped16(se, se0);
    w.apart_odd += wrapped16(so, so0);
    const uint32_t de = distance16(e), dd = distance16(o);
    const uint32_t sde = distance16(se), sdd = distance16(so);
    c.distance += de + dd;
    w.distance += sde + sdd;
    c.peak = std::max(c.peak, std::max(de, dd));
    c.least = std::min(c.least, std::min(de, dd));
    w.peak = std::max(w.peak, std::max(sde, sdd));
    w.least = std::min(w.least, std::min(sde, sdd));
    c.full_scale += (de >= 32767) + (dd >= 32767);
    c.middle += (de <= 1) + (dd <= 1);
    w.full_scale += (sde >= 32767) + (sdd >= 32767);
    w.middle += (sde <= 1) + (sdd <= 1);
    // Each stream steps one sample at a time, from the last odd sample to `e` and from `e` to `o`,
    // so a pair adds two differences to each.
    high += wrapped8(eh, ph) + wrapped8(oh, eh);
    low += wrapped8(el, pl) + wrapped8(ol, el);
    // Swapping the bytes of both samples changes neither equality nor zero, so one count serves
    // both orders.
    equal += e == o;
    zero += (e | o) == 0;
  }
  add_reading_totals(c, sums.as_claimed);
  add_reading_totals(w, sums.swapped);
  sums.pairs += pairs;
  sums.equal_pairs += equal;
  sums.zero_pairs += zero;
  sums.high_bytes += high;
  sums.low_bytes += low;
}

#if defined(RPKT_LAYOUT_SSE2)

// Vectors summed before the 16- and 32-bit lanes are folded into the
// totals: each lane adds at most 2^16 a vector, 2^26 in all. A round's
// bytes stay in the first-level cache for the passes over them.
constexpr size_t kVectorsPerRound = 1024;

// SSE2 has no absolute value. -32768 is its own negation and stays 0x8000, so callers must take
// the result as unsigned, where it is 32768.
inline __m128i abs16(__m128i d) {
  return _mm_max_epi16(d, _mm_sub_epi16(_mm_setzero_si128(), d));
}

// |d| of wrapped bytes, as unsigned bytes: the smaller of d and -d.
inline __m128i abs8(__m128i d) {
  // For a difference of -11 the bytes are 0xF5 and 0x0B, and the unsigned minimum is 11; 0x80
  // stays 128.
  return _mm_min_epu8(d, _mm_sub_epi8(_mm_setzero_si128(), d));
}

// SSE2 has no byte shuffle, so two shifts and an or exchange the bytes of each lane.
inline __m128i swap16(__m128i x) {
  return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}

inline uint64_t sum64(__m128i x) {
  alignas(16) uint64_t lanes[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), x);
  return lanes[0] + lanes[1];
}

inline uint64_t sum32(__m128i x) {
  alignas(16) uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), x);
  // The first lane is widened before the additions, so the sum of four full lanes cannot wrap at
  // 32 bits.
  return uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
}

// For the biased distances of Lanes16, whose lanes are zero or negative.
inline int64_t signed_sum32(__m128i x) {
  alignas(16) int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), x);
  return int64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
}

// Counts of 16-bit lanes (as negated masks) into a 64-bit total.
inline uint64_t sum16(__m128i x) {
  // The multiply-add takes signed lanes, so a count must stay below 32768; a round of 1024 vectors
  // adds at most 1024 to a lane.
  const __m128i ones = _mm_set1_epi16(1);
  return sum32(_mm_madd_epi16(_mm_sub_epi16(_mm_setzero_si128(), x), ones));
}

// The largest and the smallest of eight signed lanes.
inline int32_t max16(__m128i x) {
  // The lanes are compared as signed, which suits the biased distances of Lanes16 but not plain
  // ones, where 32768 would come out as the smallest.
  alignas(16) int16_t lanes[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), x);
  return *std::max_element(lanes, lanes + 8);
}

inline int32_t min16(__m128i x) {
  alignas(16) int16_t lanes[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), x);
  return *std::min_element(lanes, lanes + 8);
}

// Unsigned, unlike max16: byte distances are kept without a bias and reach 128.
inline uint32_t max8(__m128i x) {
  alignas(16) uint8_t lanes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), x);
  return *std::max_element(lanes, lanes + 16);
}

inline uint32_t min8(__m128i x) {
  alignas(16) uint8_t lanes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), x);
  return *std::min_element(lanes, lanes + 16);
}

// An unaligned load, needed because the same data is also read one and two samples back.
inline __m128i load(const uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// One reading of 16-bit samples, eight at a time, in 32-bit lanes that
// hold an even sample's value in their low half and an odd one's above.
struct Lanes16 {
  // An even lane less the sample before it crosses from one pair to the next, and an odd lane does
  // so within its pair. That is why one subtraction feeds both of these sums.
  __m128i across = _mm_setzero_si128(), within = _mm_setzero_si128();
  __m128i apart_even = _mm_setzero_si128(), apart_odd = _mm_setzero_si128();
  __m128i distance = _mm_setzero_si128();
  // |x| - 32768.
  __m128i peak = _mm_set1_epi16(INT16_MIN), least = _mm_set1_epi16(INT16_MAX);
  // Kept as negative counts in 16-bit lanes: a comparison gives -1 where it holds, and the masks
  // are simply added. sum16 turns the sign round.
  __m128i full_scale = _mm_setzero_si128(), middle = _mm_setzero_si128();

  // `x1` and `x2` are the same eight samples taken one and two samples earlier, in the same byte
  // order as `x`.
  void add(__m128i x, __m128i x1, __m128i x2) {
    const __m128i low = _mm_set1_epi32(0xFFFF);
    const __m128i a1 = abs16(_mm_sub_epi16(x, x1));
    // The mask and the shift extend the halves with zeros, so a difference of 32768 is added as
    // that and not as a negative number.
    across = _mm_add_epi32(across, _mm_and_si128(a1, low));
    within = _mm_add_epi32(within, _mm_srli_epi32(a1, 16));
    const __m128i a2 = abs16(_mm_sub_epi16(x, x2));
    apart_even = _mm_add_epi32(apart_even, _mm_and_si128(a2, low));
    apart_odd = _mm_add_epi32(apart_odd, _mm_srli_epi32(a2, 16));
    // |x| - 32768: signed, for comparisons and for pairs summed by madd.
    const __m128i biased = _mm_xor_si128(abs16(x), _mm_set1_epi16(INT16_MIN));
    distance =
        _mm_add_epi32(distance, _mm_madd_epi16(biased, _mm_set1_epi16(1)));
    // SSE2 compares 16-bit lanes only as signed. With the bias, distances 0 to 32768 become -32768
    // to 0 and keep their order.
    peak = _mm_max_epi16(peak, biased);
    least = _mm_min_epi16(least, biased);
    // |x| >= 32767 and |x| <= 1, as biased numbers.
    full_scale = _mm_add_epi16(
        full_scale, _mm_cmpgt_epi16(biased, _mm_set1_epi16(32766 - 32768)));
    // Distances below 2, that is 0 and 1.
    middle = _mm_add_epi16(middle,
                           _mm_cmplt_epi16(biased, _mm_set1_epi16(2 - 32768)));
  }

  // `vectors` must be the number of calls to add, and no more than a round's worth, or the lanes
  // may have overflowed and the bias is taken back wrongly.
  void fold(ReadingSums& r, size_t vectors) const {
    ReadingSums round;
    round.across = sum32(across);
    round.within = sum32(within);
    round.apart_even = sum32(apart_even);
    round.apart_odd = sum32(apart_odd);
    // Each of the eight samples in a vector was added 32768 too low. One vector of zeros leaves
    // four lanes of -65536, or -262144, and 8 * 32768 brings that back to 0.
    round.distance = static_cast<uint64_t>(signed_sum32(distance) +
                                           int64_t{8 * 32768} *
                                               static_cast<int64_t>(vectors));
    round.peak = static_cast<uint32_t>(max16(peak) + 32768);
    round.least = static_cast<uint32_t>(min16(least) + 32768);
    round.full_scale = sum16(full_scale);
    round.middle = sum16(middle);
    add_reading_totals(round, r);
  }
};

// One reading of the round's samples, the claimed order's or the other.
void add_16bit_reading(const uint8_t* bytes, size_t vectors, bool swap,
                       ReadingSums& sums) {
  Lanes16 lanes;
  for (size_t i = 0; i < vectors; ++i) {
    const uint8_t* at = bytes + 16 * i;
    // The earlier samples come from loads two and four bytes back, so nothing is carried from one
    // vector to the next. The first vector reads the pair in front of `bytes`.
    const __m128i raw = load(at), raw1 = load(at - 2), raw2 = load(at - 4);
    // Lanes as little-endian numbers: the raw bytes read low byte first.
    if (swap)
      lanes.add(swap16(raw), swap16(raw1), swap16(raw2));
    else
      lanes.add(raw, raw1, raw2);
  }
  lanes.fold(sums, vectors);
}

// Equal and zero pairs and the two byte streams: the same in both orders.
void add_16bit_pairs_and_bytes(const uint8_t* bytes, size_t vectors,
                               bool high_first, LayoutSums& sums) {
  const __m128i none = _mm_setzero_si128();
  const __m128i even_mask = _mm_set1_epi16(0x00FF);
  __m128i equal = none, zero = none, even_bytes = none, all_bytes = none;
  for (size_t i = 0; i < vectors; ++i) {
    const uint8_t* at = bytes + 16 * i;
    const __m128i raw = load(at), raw1 = load(at - 2);
    // The odd lanes: each pair's second sample against its first.
    const __m128i same = _mm_cmpeq_epi16(raw, raw1);
    // The shift copies the top bit of the odd lane over the whole 32 bits: -1 when the pair is
    // equal, 0 when not. The even lane's result, which compares across pairs, is dropped.
    equal = _mm_sub_epi32(equal, _mm_srai_epi32(same, 31));
    // One 32-bit lane is one pair, so it is zero only when both samples are.
    zero = _mm_sub_epi32(zero, _mm_cmpeq_epi32(raw, none));
    const __m128i b1 = abs8(_mm_sub_epi8(raw, raw1));
    // Sums the bytes at even offsets, the high ones when `high_first`. The sum below takes both
    // streams, so the other one is the difference of the two.
    even_bytes = _mm_add_epi64(
        even_bytes, _mm_sad_epu8(_mm_and_si128(b1, even_mask), none));
    all_bytes = _mm_add_epi64(all_bytes, _mm_sad_epu8(b1, none));
  }
  // A vector of 16 bytes holds four pairs of 4 bytes.
  add_pair_totals(4 * vectors, sum32(equal), sum32(zero), sum64(even_bytes),
                  sum64(all_bytes), high_first, sums);
}

// Three passes over the round, each with its sums in registers.
void add_16bit_round(const uint8_t* bytes, size_t vectors, bool high_first,
                     LayoutSums& sums) {
  // Lanes are read low byte first, so the claimed order needs a swap exactly when its high byte
  // comes first. The other reading takes the opposite.
  add_16bit_reading(bytes, vectors, high_first, sums.as_claimed);
  add_16bit_reading(bytes, vectors, !high_first, sums.swapped);
  add_16bit_pairs_and_bytes(bytes, vectors, high_first, sums);
}

// Sums of absolute differences against zero add bytes straight into 64-bit lanes, so unlike the
// 16-bit sums these need no bias and no narrow counters.
void add_8bit_round(const uint8_t* bytes, size_t vectors, LayoutSums& sums) {
  const __m128i none = _mm_setzero_si128();
  const __m128i even_mask = _mm_set1_epi16(0x00FF);
  const __m128i one = _mm_set1_epi8(1);
  __m128i across = none, within = none, apart_even = none, apart_odd = none;
  __m128i distance = none, full_scale = none, middle = none;
  __m128i equal = none, zero = none;
  // The smallest starts at 255 in each lane, above the largest distance of 128, so the first
  // vector replaces it.
  __m128i peak = none, least = _mm_set1_epi8(-1);
  for (size_t i = 0; i < vectors; ++i) {
    const uint8_t* at = bytes + 16 * i;
    const __m128i x = load(at), x1 = load(at - 1), x2 = load(at - 2);
    const __m128i d1 = _mm_sub_epi8(x, x1);
    const __m128i a1 = abs8(d1);
    // Even bytes are the first samples of pairs, and their difference from the byte before crosses
    // pairs. The shift below keeps the odd bytes, whose difference lies within the pair.
    across =
        _mm_add_epi64(across, _mm_sad_epu8(_mm_and_si128(a1, even_mask), none));
    within = _mm_add_epi64(within, _mm_sad_epu8(_mm_srli_epi16(a1, 8), none));
    const __m128i a2 = abs8(_mm_sub_epi8(x, x2));
    apart_even = _mm_add_epi64(
        apart_even, _mm_sad_epu8(_mm_and_si128(a2, even_mask), none));
    apart_odd =
        _mm_add_epi64(apart_odd, _mm_sad_epu8(_mm_srli_epi16(a2, 8), none));
    const __m128i ax = abs8(x);
    distance = _mm_add_epi64(distance, _mm_sad_epu8(ax, none));
    peak = _mm_max_epu8(peak, ax);
    least = _mm_min_epu8(least, ax);
    // SSE2 has no unsigned byte comparison: max(ax, 127) equals ax just when ax is at least 127.
    // The minimum with 1 finds ax of at most 1 in the same way.
    const __m128i at_full =
        _mm_cmpeq_epi8(_mm_max_epu8(ax, _mm_set1_epi8(127)), ax);
    // Masks are 0xFF, so they are cut to 1 before the bytes are summed as counts.
    full_scale = _mm_add_epi64(full_scale,
                               _mm_sad_epu8(_mm_and_si128(at_full, one), none));
    const __m128i at_middle =
        _mm_cmpeq_epi8(_mm_min_epu8(ax, _mm_set1_epi8(1)), ax);
    middle = _mm_add_epi64(middle,
                           _mm_sad_epu8(_mm_and_si128(at_middle, one), none));
    // Only the odd byte of each lane compares a pair's two samples, so the shift drops the even
    // one.
    const __m128i same = _mm_srli_epi16(_mm_cmpeq_epi8(d1, none), 8);
    equal = _mm_add_epi64(equal, _mm_sad_epu8(_mm_and_si128(same, one), none));
    // A 16-bit lane holds one whole pair and is zero only when both bytes are.
    const __m128i silent = _mm_cmpeq_epi16(x, none);
    zero = _mm_add_epi64(
        zero, _mm_sad_epu8(_mm_and_si128(silent, _mm_set1_epi16(1)), none));
  }
  ReadingSums round;
  round.across = sum64(across);
  round.within = sum64(within);
  round.apart_even = sum64(apart_even);
  round.apart_odd = sum64(apart_odd);
  round.distance = sum64(distance);
  round.peak = max8(peak);
  round.least = min8(least);
  round.full_scale = sum64(full_scale);
  round.middle = sum64(middle);
  add_reading_totals(round, sums.as_claimed);
  sums.pairs += 8 * vectors;
  sums.equal_pairs += sum64(equal);
  sums.zero_pairs += sum64(zero);
}

// Of 8195 pairs, 1024 vectors take 8192 in one round and the plain loop takes the last 3. The pair
// before a later round is the end of the round before it, still in place in the input.
void add_8bit_pairs_sse2(const uint8_t* bytes, size_t pairs, LayoutSums& sums) {
  size_t vectors = pairs / 8;
  while (vectors > 0) {
    const size_t round = std::min(vectors, kVectorsPerRound);
    add_8bit_round(bytes, round, sums);
    bytes += 16 * round;
    pairs -= 8 * round;
    vectors -= round;
  }
  add_8bit_pairs_plain(bytes, pairs, sums);
}

void add_16bit_pairs_sse2(const uint8_t* bytes, size_t pairs, bool high_first,
                          LayoutSums& sums) {
  // Four pairs a vector: 5003 pairs make 1250 vectors, in rounds of 1024 and 226, and leave 3 for
  // the plain loop.
  size_t vectors = pairs / 4;
  while (vectors > 0) {
    const size_t round = std::min(vectors, kVectorsPerRound);
    add_16bit_round(bytes, round, high_first, sums);
    bytes += 16 * round;
    pairs -= 4 * round;
    vectors -= round;
  }
  add_16bit_pairs_plain(bytes, pairs, high_first, sums);
}

#endif

// The pairs after the vectors of a wider path, on the next narrower one.
void add_8bit_rest(const uint8_t* bytes, size_t pairs, LayoutSums& sums) {
#if defined(RPKT_LAYOUT_SSE2)
  // Never more than seven pairs reach the plain loop this way, while a build without SSE2 sends
  // them all there.
  add_8bit_pairs_sse2(bytes, pairs, sums);
#else
  add_8bit_pairs_plain(bytes, pairs, sums);
#endif
}

void add_16bit_rest(const uint8_t* bytes, size_t pairs, bool high_first,
                    LayoutSums& sums) {
#if defined(RPKT_LAYOUT_SSE2)
  add_16bit_pairs_sse2(bytes, pairs, high_first, sums);
#else
  add_16bit_pairs_plain(bytes, pairs, high_first, sums);
#endif
}

SumsPath fastest_path() {
  // A local static is set up once, even with several threads calling, so the processor is asked
  // only on the first call.
  static const SumsPath path = sums_path_runs(SumsPath::kAvx2) ? SumsPath::kAvx2
                               : sums_path_runs(SumsPath::kSse2)
                                   ? SumsPath::kSse2
                                   : SumsPath::kPlain;
  return path;
}

}  // namespace

// Plain runs anywhere and SSE2 depends on the build alone, but AVX2 needs both the build and the
// processor.
bool sums_path_runs(SumsPath path) {
  switch (path) {
    case SumsPath::kPlain: return true;
    case SumsPath::kSse2:
#if defined(RPKT_LAYOUT_SSE2)
      return true;
#else
      return false;
#endif
    case SumsPath::kAvx2:
#if defined(RPKT_LAYOUT_AVX2)
      return host_has_avx2();
#else
      return false;
#endif
  }
  // Reached only by a value outside the enumeration.
  return false;
}

void add_8bit_pairs_on(SumsPath path, const uint8_t* bytes, size_t pairs,
                       LayoutSums& sums) {
  switch (path) {
    case SumsPath::kPlain: return add_8bit_pairs_plain(bytes, pairs, sums);
    case SumsPath::kSse2: return add_8bit_rest(bytes, pairs, sums);
    case SumsPath::kAvx2: {
#if defined(RPKT_LAYOUT_AVX2)
      // Returns the number of pairs it has summed. Moving on by two bytes for each leaves the last
      // of them just before `bytes`, where the rest looks for its previous pair.
      const size_t done = add_8bit_vectors_avx2(bytes, pairs, sums);
      bytes += 2 * done;
      pairs -= done;
#endif
      return add_8bit_rest(bytes, pairs, sums);
    }
  }
}

void add_16bit_pairs_on(SumsPath path, const uint8_t* bytes, size_t pairs,
                        bool high_first, LayoutSums& sums) {
  switch (path) {
    case SumsPath::kPlain:
      return add_16bit_pairs_plain(bytes, pairs, high_first, sums);
    case SumsPath::kSse2: return add_16bit_rest(bytes, pairs, high_first, sums);
    case SumsPath::kAvx2: {
#if defined(RPKT_LAYOUT_AVX2)
      const size_t done =
          add_16bit_vectors_avx2(bytes, pairs, high_first, sums);
      // Four bytes a pair here. Without AVX2 in the build nothing is skipped, and the narrower
      // path takes every pair.
      bytes += 4 * done;
      pairs -= done;
#endif
      return add_16bit_rest(bytes, pairs, high_first, sums);
    }
  }
}

void add_8bit_pairs(const uint8_t* bytes, size_t pairs, LayoutSums& sums) {
  add_8bit_pairs_on(fastest_path(), bytes, pairs, sums);
}

void add_16bit_pairs(const uint8_t* bytes, size_t pairs, bool high_first,
                     LayoutSums& sums) {
  add_16bit_pairs_on(fastest_path(), bytes, pairs, high_first, sums);
}

}  // namespace rpkt
