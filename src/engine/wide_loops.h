// Vector loops of the runs wider than 16 bits (wide_run.h), in the SSE2
// registers that every x86-64 has: 24-bit samples, low byte first, scaled
// by the volume at 24 bits, eight at a time. Each lane computes exactly
// what the scalar step computes: volume * value / 256 with the product in
// 64 bits, the quotient truncated toward zero and wrapped at 24 bits.
// Where SSE2 is missing the loop converts nothing, and the caller's scalar
// loop does it all. Internal to the engine.
#ifndef RPKT_ENGINE_WIDE_LOOPS_H_
#define RPKT_ENGINE_WIDE_LOOPS_H_

#include <cstdint>

// GCC and Clang say __SSE2__; MSVC says so by its target alone.
#if defined(__SSE2__) || defined(_M_X64) || \
    (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define RPKT_HAVE_SSE2 1
#include <emmintrin.h>
#endif

namespace rpkt {
namespace wide_vectors {

#if defined(RPKT_HAVE_SSE2)

using Lanes = __m128i;

// The four 24-bit samples in the low 12 bytes of `bytes`, sign-extended to
// 32-bit lanes.
inline Lanes unpack24(Lanes bytes) {
  const Lanes first = _mm_unpacklo_epi32(bytes, _mm_srli_si128(bytes, 3));
  const Lanes last =
      _mm_unpacklo_epi32(_mm_srli_si128(bytes, 6), _mm_srli_si128(bytes, 9));
  const Lanes values = _mm_unpacklo_epi64(first, last);
  return _mm_srai_epi32(_mm_slli_epi32(values, 8), 8);
}

// The low 24 bits of four 32-bit lanes, whose top bytes are 0, as 12 bytes
// at the bottom of the result, the rest 0.
inline Lanes pack24(Lanes values) {
  // In each 64-bit half: the low lane's 3 bytes, then the high lane's.
  const Lanes low = _mm_srli_epi64(_mm_slli_epi64(values, 32), 32);
  const Lanes high = _mm_slli_epi64(_mm_srli_epi64(values, 32), 24);
  const Lanes halves = _mm_or_si128(low, high);
  return _mm_or_si128(_mm_move_epi64(halves),
                      _mm_slli_si128(_mm_srli_si128(halves, 8), 6));
}

// The low 32 bits of each lane's product with `factor` (in every lane).
inline Lanes multiply_low(Lanes values, Lanes factor) {
  const Lanes even = _mm_mul_epu32(values, factor);
  const Lanes odd = _mm_mul_epu32(_mm_srli_epi64(values, 32), factor);
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// volume * value / 256, toward zero, wrapped at 24 bits, with the top byte
// of each lane 0. Bits 8 to 31 of the 64-bit product plus 255 when it is
// negative are the quotient's low 24 bits, and depend only on the
// product's low 32 bits. The product is negative when the value's sign is
// not the volume's (`volume_sign`, all ones for a negative volume); where
// the value or the volume is 0 the product is, and the 255 added leaves
// bits 8 and up at 0.
inline Lanes scale24(Lanes values, Lanes factor, Lanes volume_sign) {
  const Lanes product = multiply_low(values, factor);
  const Lanes negative = _mm_srai_epi32(_mm_xor_si128(values, volume_sign), 31);
  const Lanes bias = _mm_and_si128(negative, _mm_set1_epi32(255));
  return _mm_srli_epi32(_mm_add_epi32(product, bias), 8);
}

// 24-bit samples scaled by `volume`, eight at a time while a step's loads
// (16 bytes at 0 and at 12 of its 24) stay within the `samples` given.
// Returns how many it converted; the caller converts the rest.
inline int32_t scale_samples24(const uint8_t* in, uint8_t* out, int32_t samples,
                               int32_t volume) {
  const Lanes factor = _mm_set1_epi32(volume);
  const Lanes volume_sign = _mm_set1_epi32(volume < 0 ? -1 : 0);
  int32_t i = 0;
  for (; 3 * i + 28 <= 3 * samples; i += 8) {
    const uint8_t* at = in + 3 * i;
    const Lanes first =
        scale24(unpack24(_mm_loadu_si128(reinterpret_cast<const Lanes*>(at))),
                factor, volume_sign);
    const Lanes last = scale24(
        unpack24(_mm_loadu_si128(reinterpret_cast<const Lanes*>(at + 12))),
        factor, volume_sign);
    const Lanes tail = pack24(last);
    uint8_t* to = out + 3 * i;
    _mm_storeu_si128(reinterpret_cast<Lanes*>(to),
                     _mm_or_si128(pack24(first), _mm_slli_si128(tail, 12)));
    _mm_storel_epi64(reinterpret_cast<Lanes*>(to + 16),
                     _mm_srli_si128(tail, 4));
  }
  return i;
}

#else

// Without SSE2 the loop converts nothing, under the same signature.
inline int32_t scale_samples24(const uint8_t*, uint8_t*, int32_t, int32_t) {
  return 0;
}

#endif

}  // namespace wide_vectors
}  // namespace rpkt

#endif  // RPKT_ENGINE_WIDE_LOOPS_H_
