/*
 * Sums neighbour differences, distances from zero, and equal and zero pairs over raw samples, 32
 * bytes at a time. The two add_*_vectors_avx2 functions split the whole vectors into rounds of at
 * most kVectorsPerRound; a round gathers in registers, then folds its lanes into 64-bit totals and
 * adds those to the caller's LayoutSums. An 8-bit round makes one pass, a 16-bit round three: one
 * for each byte order and one for what does not depend on it. Differences come from loads a sample
 * or two back, so the pair before `bytes` must be readable, and host_has_avx2() must hold first.
 */
#include "check/layout_sums_avx2.h"

#if defined(RPKT_LAYOUT_AVX2)

#include <immintrin.h>

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "check/layout_totals.h"

// GCC and Clang refuse to inline an AVX2 intrinsic into a function not built for AVX2, so the
// helpers carry this too.
#define RPKT_AVX2 __attribute__((target("avx2")))

namespace rpkt {
namespace {

// Vectors summed before the lanes are folded into the totals: 16 KiB,
// and at most 512 in a 16-bit lane's count.
constexpr size_t kVectorsPerRound = 512;

RPKT_AVX2 inline __m256i load(const uint8_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The lanes of a vector as numbers of type T.
template <typename T>
struct Lanes {
  // The aligned store in lanes_of faults on an address that is not a multiple of 32.
  alignas(32) T at[32 / sizeof(T)];
};

template <typename T>
RPKT_AVX2 inline Lanes<T> lanes_of(__m256i x) {
  Lanes<T> lanes;
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes.at), x);
  return lanes;
}

template <typename T, typename Sum = std::conditional_t<
                          std::is_signed<T>::value, int64_t, uint64_t>>
RPKT_AVX2 inline Sum sum_of(__m256i x) {
  Sum sum = 0;
  for (T lane : lanes_of<T>(x).at) sum += lane;
  return sum;
}

template <typename T>
RPKT_AVX2 inline T max_of(__m256i x) {
  const Lanes<T> lanes = lanes_of<T>(x);
  return *std::max_element(std::begin(lanes.at), std::end(lanes.at));
}

template <typename T>
RPKT_AVX2 inline T min_of(__m256i x) {
  const Lanes<T> lanes = lanes_of<T>(x);
  return *std::min_element(std::begin(lanes.at), std::end(lanes.at));
}

// Counts of 16-bit lanes, kept as sums of -1 masks.
RPKT_AVX2 inline uint64_t count16(__m256i x) {
  // madd by 1 adds neighbouring 16-bit lanes into 32-bit ones, and the minus turns masks into a
  // count: 16 lanes of -512 become 8 of -1024, then 8192.
  return static_cast<uint64_t>(
      -sum_of<int32_t>(_mm256_madd_epi16(x, _mm256_set1_epi16(1))));
}

// One reading of the round's 16-bit samples, in the order of the bytes
// (little-endian lanes) or, `kSwap`, in the other, 16 at a time in
// 32-bit lanes that hold an even sample's value in their low half and an
// odd one's above.
template <bool kSwap>
RPKT_AVX2 void add_16bit_reading(const uint8_t* bytes, size_t vectors,
                                 ReadingSums& r) {
  const __m256i none = _mm256_setzero_si256();
  const __m256i low = _mm256_set1_epi32(0xFFFF);
  const __m256i bias = _mm256_set1_epi16(INT16_MIN);
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i swap =
      _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1,
                       0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
  __m256i across = none, within = none, apart_even = none, apart_odd = none;
  __m256i distance = none, full_scale = none, middle = none;
  // |x| - 32768, for signed comparisons and sums.
  __m256i peak = _mm256_set1_epi16(INT16_MIN);
  __m256i least = _mm256_set1_epi16(INT16_MAX);
  for (size_t i = 0; i < vectors; ++i) {
    const uint8_t* at = bytes + 32 * i;
    __m256i x = load(at), x1 = load(at - 2), x2 = load(at - 4);
    if (kSwap) {
      x = _mm256_shuffle_epi8(x, swap);
      x1 = _mm256_shuffle_epi8(x1, swap);
      x2 = _mm256_shuffle_epi8(x2, swap);
    }
    // The subtraction wraps at 16 bits, so an offset common to both samples drops out: 30000 less
    // -30000 gives -5536, taken as 5536. The result is at most 32768, read as unsigned, so 512
    // vectors add at most 2^24 to a 32-bit lane.
    const __m256i a1 = _mm256_abs_epi16(_mm256_sub_epi16(x, x1));
    // An even sample follows the pair before, so its step goes across pairs; an odd one's, in the
    // upper half, stays within its pair.
    across = _mm256_add_epi32(across, _mm256_and_si256(a1, low));
    within = _mm256_add_epi32(within, _mm256_srli_epi32(a1, 16));
    const __m256i a2 = _mm256_abs_epi16(_mm256_sub_epi16(x, x2));
    apart_even = _mm256_add_epi32(apart_even, _mm256_and_si256(a2, low));
    apart_odd = _mm256_add_epi32(apart_odd, _mm256_srli_epi32(a2, 16));
    // abs leaves -32768 as 0x8000, which a signed comparison would take for the smallest value;
    // flipping the top bit maps 0 to -32768 and 32768 to 0, keeping the order.
    const __m256i biased = _mm256_xor_si256(_mm256_abs_epi16(x), bias);
    // Each pair of lanes adds between -65536 and 0, so 512 vectors reach -2^25 at the lowest.
    distance = _mm256_add_epi32(distance, _mm256_madd_epi16(biased, ones));
    peak = _mm256_max_epi16(peak, biased);
    least = _mm256_min_epi16(least, biased);
    // |x| >= 32767 and |x| <= 1.
    full_scale = _mm256_add_epi16(
        full_scale,
        _mm256_cmpgt_epi16(biased, _mm256_set1_epi16(32766 - 32768)));
    middle = _mm256_add_epi16(
        middle, _mm256_cmpgt_epi16(_mm256_set1_epi16(2 - 32768), biased));
  }
  ReadingSums round;
  round.across = sum_of<uint32_t>(across);
  round.within = sum_of<uint32_t>(within);
  round.apart_even = sum_of<uint32_t>(apart_even);
  round.apart_odd = sum_of<uint32_t>(apart_odd);
  // Gives back the 32768 taken from each of a vector's 16 samples: a silent vector sums to -524288
  // and comes out as 0.
  round.distance = static_cast<uint64_t>(sum_of<int32_t>(distance) +
                                         int64_t{16 * 32768} *
                                             static_cast<int64_t>(vectors));
  round.peak = static_cast<uint32_t>(max_of<int16_t>(peak) + 32768);
  round.least = static_cast<uint32_t>(min_of<int16_t>(least) + 32768);
  round.full_scale = count16(full_scale);
  round.middle = count16(middle);
  add_reading_totals(round, r);
}

// Equal and zero pairs and the two byte streams: the same in both orders.
RPKT_AVX2 void add_16bit_pairs_and_bytes(const uint8_t* bytes, size_t vectors,
                                         bool high_first, LayoutSums& sums) {
  const __m256i none = _mm256_setzero_si256();
  const __m256i even_mask = _mm256_set1_epi16(0x00FF);
  __m256i equal = none, zero = none, even_bytes = none, all_bytes = none;
  for (size_t i = 0; i < vectors; ++i) {
    const uint8_t* at = bytes + 32 * i;
    const __m256i raw = load(at), raw1 = load(at - 2);
    // The odd lanes: each pair's second sample against its first.
    const __m256i same = _mm256_cmpeq_epi16(raw, raw1);
    // The shift spreads the odd lane's mask over all 32 bits and drops the even lane's, which
    // compares across pairs; subtracting -1 counts one.
    equal = _mm256_sub_epi32(equal, _mm256_srai_epi32(same, 31));
    zero = _mm256_sub_epi32(zero, _mm256_cmpeq_epi32(raw, none));
    // Each byte against the same byte of the sample before; sad_epu8 against zero then adds eight
    // bytes into a 64-bit lane. add_pair_totals gets the odd bytes as all less even.
    const __m256i b1 = _mm256_abs_epi8(_mm256_sub_epi8(raw, raw1));
    even_bytes = _mm256_add_epi64(
        even_bytes, _mm256_sad_epu8(_mm256_and_si256(b1, even_mask), none));
    all_bytes = _mm256_add_epi64(all_bytes, _mm256_sad_epu8(b1, none));
  }
  add_pair_totals(8 * vectors, sum_of<uint32_t>(equal), sum_of<uint32_t>(zero),
                  sum_of<uint64_t>(even_bytes), sum_of<uint64_t>(all_bytes),
                  high_first, sums);
}

RPKT_AVX2 void add_8bit_round(const uint8_t* bytes, size_t vectors,
                              LayoutSums& sums) {
  const __m256i none = _mm256_setzero_si256();
  const __m256i even_mask = _mm256_set1_epi16(0x00FF);
  const __m256i one = _mm256_set1_epi8(1);
  __m256i across = none, within = none, apart_even = none, apart_odd = none;
  __m256i distance = none, full_scale = none, middle = none;
  __m256i equal = none, zero = none;
  // As an unsigned byte -1 is 255, above the largest magnitude here, 128.
  __m256i peak = none, least = _mm256_set1_epi8(-1);
  for (size_t i = 0; i < vectors; ++i) {
    const uint8_t* at = bytes + 32 * i;
    const __m256i x = load(at), x1 = load(at - 1), x2 = load(at - 2);
    const __m256i d1 = _mm256_sub_epi8(x, x1);
    const __m256i a1 = _mm256_abs_epi8(d1);
    const __m256i a1_even =
        _mm256_sad_epu8(_mm256_and_si256(a1, even_mask), none);
    across = _mm256_add_epi64(across, a1_even);
    // All bytes less the even ones leaves the odd ones, each the second sample of its pair.
    within = _mm256_add_epi64(
        within, _mm256_sub_epi64(_mm256_sad_epu8(a1, none), a1_even));
    const __m256i a2 = _mm256_abs_epi8(_mm256_sub_epi8(x, x2));
    const __m256i a2_even =
        _mm256_sad_epu8(_mm256_and_si256(a2, even_mask), none);
    apart_even = _mm256_add_epi64(apart_even, a2_even);
    apart_odd = _mm256_add_epi64(
        apart_odd, _mm256_sub_epi64(_mm256_sad_epu8(a2, none), a2_even));
    const __m256i ax = _mm256_abs_epi8(x);
    distance = _mm256_add_epi64(distance, _mm256_sad_epu8(ax, none));
    peak = _mm256_max_epu8(peak, ax);
    least = _mm256_min_epu8(least, ax);
    // AVX2 has no unsigned byte comparison: max(ax, 127) equals ax just when ax is 127 or 128, the
    // latter from -128. The min below finds 0 and 1 the same way.
    const __m256i at_full =
        _mm256_cmpeq_epi8(_mm256_max_epu8(ax, _mm256_set1_epi8(127)), ax);
    full_scale = _mm256_add_epi64(
        full_scale, _mm256_sad_epu8(_mm256_and_si256(at_full, one), none));
    const __m256i at_middle = _mm256_cmpeq_epi8(_mm256_min_epu8(ax, one), ax);
    middle = _mm256_add_epi64(
        middle, _mm256_sad_epu8(_mm256_and_si256(at_middle, one), none));
    // The shift moves the odd byte's mask down over the even one's, so a 16-bit lane adds 1 when a
    // pair's two samples are equal.
    const __m256i same = _mm256_srli_epi16(_mm256_cmpeq_epi8(d1, none), 8);
    equal = _mm256_add_epi64(
        equal, _mm256_sad_epu8(_mm256_and_si256(same, one), none));
    const __m256i silent = _mm256_cmpeq_epi16(x, none);
    zero = _mm256_add_epi64(
        zero,
        _mm256_sad_epu8(_mm256_and_si256(silent, _mm256_set1_epi16(1)), none));
  }
  ReadingSums round;
  round.across = sum_of<uint64_t>(across);
  round.within = sum_of<uint64_t>(within);
  round.apart_even = sum_of<uint64_t>(apart_even);
  round.apart_odd = sum_of<uint64_t>(apart_odd);
  round.distance = sum_of<uint64_t>(distance);
  round.peak = max_of<uint8_t>(peak);
  round.least = min_of<uint8_t>(least);
  round.full_scale = sum_of<uint64_t>(full_scale);
  round.middle = sum_of<uint64_t>(middle);
  // A single byte has no order to swap, so only the claimed reading gets sums.
  add_reading_totals(round, sums.as_claimed);
  sums.pairs += 16 * vectors;
  sums.equal_pairs += sum_of<uint64_t>(equal);
  sums.zero_pairs += sum_of<uint64_t>(zero);
}

RPKT_AVX2 void add_16bit_round(const uint8_t* bytes, size_t vectors,
                               bool high_first, LayoutSums& sums) {
  // The bytes read low byte first are the claimed order when it is low
  // byte first.
  add_16bit_reading<true>(bytes, vectors,
                          high_first ? sums.as_claimed : sums.swapped);
  add_16bit_reading<false>(bytes, vectors,
                           high_first ? sums.swapped : sums.as_claimed);
  add_16bit_pairs_and_bytes(bytes, vectors, high_first, sums);
}

}  // namespace

bool host_has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}

size_t add_8bit_vectors_avx2(const uint8_t* bytes, size_t pairs,
                             LayoutSums& sums) {
  // A remainder is left to the caller: 10010 pairs make 625 vectors, in rounds of 512 and 113, and
  // 10000 is returned.
  const size_t vectors = pairs / 16;
  for (size_t done = 0; done < vectors;) {
    const size_t round = std::min(vectors - done, kVectorsPerRound);
    add_8bit_round(bytes + 32 * done, round, sums);
    done += round;
  }
  return 16 * vectors;
}

size_t add_16bit_vectors_avx2(const uint8_t* bytes, size_t pairs,
                              bool high_first, LayoutSums& sums) {
  // A pair is 4 bytes here, so a vector holds 8; fewer than 8 pairs add nothing and return 0.
  const size_t vectors = pairs / 8;
  for (size_t done = 0; done < vectors;) {
    const size_t round = std::min(vectors - done, kVectorsPerRound);
    add_16bit_round(bytes + 32 * done, round, high_first, sums);
    done += round;
  }
  return 8 * vectors;
}

}  // namespace rpkt

#endif
