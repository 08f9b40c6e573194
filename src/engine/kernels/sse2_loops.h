// Eight working values at a time in the SSE2 registers that every x86-64
// has, for the converters at equal rates: loads and stores in each coding,
// the volume step, and the stereo-to-mono mix. Each computes exactly what
// the scalar steps compute, lane by lane (a product of two 16-bit values
// divided by 256 toward zero, reduced to 16 bits; a mix (L + R) / 2 toward
// zero). Where SSE2 is missing, the loops below convert nothing and the
// kernels do it all in their scalar loops. Internal to the kernels.
#ifndef RPKT_ENGINE_KERNELS_SSE2_LOOPS_H_
#define RPKT_ENGINE_KERNELS_SSE2_LOOPS_H_

#include <cstdint>

#include "common/settings.h"
#include "engine/sample_layout.h"

// GCC and Clang say __SSE2__; MSVC says so by its target alone.
#if defined(__SSE2__) || defined(_M_X64) || \
    (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define RPKT_HAVE_SSE2 1
#include <emmintrin.h>
#endif

namespace rpkt {
namespace vectors {

#if defined(RPKT_HAVE_SSE2)

using Lanes = __m128i;

// Eight samples' 16 bits from `at`: 8 bytes as high bytes, or 16 bytes.
template <SampleCoding Coding>
inline Lanes load8(const uint8_t* at) {
  if constexpr (Coding == kCoding8Bit)
    return _mm_unpacklo_epi8(
        _mm_setzero_si128(),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
  const Lanes bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  if constexpr (Coding == kCoding16Low) return bytes;
  return _mm_or_si128(_mm_slli_epi16(bytes, 8), _mm_srli_epi16(bytes, 8));
}

// Stores eight samples' 16 bits; an 8-bit sample keeps the high byte.
template <SampleCoding Coding>
inline void store8(uint8_t* at, Lanes bits) {
  if constexpr (Coding == kCoding8Bit) {
    const Lanes high = _mm_srli_epi16(bits, 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at),
                     _mm_packus_epi16(high, high));
    return;
  }
  if constexpr (Coding != kCoding16Low)
    bits = _mm_or_si128(_mm_slli_epi16(bits, 8), _mm_srli_epi16(bits, 8));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bits);
}

inline Lanes splat(uint16_t bits) {
  return _mm_set1_epi16(static_cast<int16_t>(bits));
}

inline Lanes flip(Lanes bits, Lanes mask) { return _mm_xor_si128(bits, mask); }

// The 32-bit product volume * value as hi:lo, a negative one with 255
// added (with the carry), so that its bits 8 to 23 are volume * value / 256
// toward zero.
inline void biased_product(Lanes values, Lanes volume, Lanes& hi, Lanes& lo) {
  lo = _mm_mullo_epi16(values, volume);
  hi = _mm_mulhi_epi16(values, volume);
  const Lanes bias = _mm_srli_epi16(_mm_srai_epi16(hi, 15), 8);
  const Lanes sum = _mm_add_epi16(lo, bias);
  const Lanes top = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  const Lanes carry =
      _mm_cmplt_epi16(_mm_xor_si128(sum, top), _mm_xor_si128(lo, top));
  hi = _mm_sub_epi16(hi, carry);
  lo = sum;
}

// volume * value / 256, toward zero, in 16 bits.
inline Lanes scale(Lanes values, Lanes volume) {
  Lanes hi;
  Lanes lo;
  biased_product(values, volume, hi, lo);
  return _mm_or_si128(_mm_srli_epi16(lo, 8), _mm_slli_epi16(hi, 8));
}

// The same with its two bytes swapped, high byte first in memory: bits 8
// to 15 of the product from lo and bits 16 to 23 from hi, in place, with
// no shift there and back.
inline Lanes scale_high_first(Lanes values, Lanes volume) {
  Lanes hi;
  Lanes lo;
  biased_product(values, volume, hi, lo);
  const Lanes low_bytes = _mm_set1_epi16(0x00FF);
  return _mm_or_si128(_mm_andnot_si128(low_bytes, lo),
                      _mm_and_si128(hi, low_bytes));
}

// (L + R) / 2 toward zero for the four stereo frames in `frames`, as four
// 32-bit lanes.
inline Lanes mix4(Lanes frames) {
  const Lanes left = _mm_srai_epi32(_mm_slli_epi32(frames, 16), 16);
  const Lanes right = _mm_srai_epi32(frames, 16);
  const Lanes sum = _mm_add_epi32(left, right);
  return _mm_srai_epi32(_mm_add_epi32(sum, _mm_srli_epi32(sum, 31)), 1);
}

// The mix of eight stereo frames: first four and last four.
inline Lanes mix8(Lanes first, Lanes last) {
  return _mm_packs_epi32(mix4(first), mix4(last));
}

// Each of the first or last four values twice, for a mono-to-stereo split.
inline Lanes twice_low(Lanes values) {
  return _mm_unpacklo_epi16(values, values);
}
inline Lanes twice_high(Lanes values) {
  return _mm_unpackhi_epi16(values, values);
}

// The masks and the volume in every lane; the output's mask also with its
// bytes swapped, for values kept high byte first.
struct Steps {
  Lanes in_flip;
  Lanes out_flip;
  Lanes out_flip_swapped;
  Lanes factor;
  Steps(uint16_t in_mask, uint16_t out_mask, int32_t volume)
      : in_flip(splat(in_mask)),
        out_flip(splat(out_mask)),
        out_flip_swapped(
            splat(static_cast<uint16_t>(out_mask >> 8 | out_mask << 8))),
        factor(splat(static_cast<uint16_t>(volume))) {}
};

// Eight values scaled by the volume, through the output's mask, stored.
template <SampleCoding Out>
inline void store_scaled(uint8_t* at, Lanes values, const Steps& steps) {
  if constexpr (Out == kCoding16High) {
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(at),
        flip(scale_high_first(values, steps.factor), steps.out_flip_swapped));
  } else {
    store8<Out>(at, flip(scale(values, steps.factor), steps.out_flip));
  }
}

template <SampleCoding Coding>
constexpr int32_t kBytes = SampleLayout<Coding>::kBytes;

// Whole loops over the leading multiples of eight; each returns how many
// samples or frames it converted, the caller converts the rest. Masks flip
// the top bit of each side stored unsigned.

// Runs step(i) for i = 0, 8, 16 ... while eight remain of `count`; returns
// how many were done.
template <typename Step>
inline int32_t by_eights(int32_t count, Step step) {
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) step(i);
  return i;
}

// Sample for sample at equal channels, scaled when Volume.
template <SampleCoding In, SampleCoding Out, bool Volume>
inline int32_t map_samples(const uint8_t* in, uint8_t* out, int32_t samples,
                           uint16_t in_mask, uint16_t out_mask,
                           int32_t volume) {
  const Steps steps(in_mask, out_mask, volume);
  return by_eights(samples, [&](int32_t i) {
    const Lanes values = flip(load8<In>(in + i * kBytes<In>), steps.in_flip);
    if constexpr (Volume)
      store_scaled<Out>(out + i * kBytes<Out>, values, steps);
    else
      store8<Out>(out + i * kBytes<Out>, flip(values, steps.out_flip));
  });
}

// Stereo frames mixed to mono, then scaled when Volume.
template <SampleCoding In, SampleCoding Out, bool Volume>
inline int32_t mix_frames(const uint8_t* in, uint8_t* out, int32_t frames,
                          uint16_t in_mask, uint16_t out_mask, int32_t volume) {
  const Steps steps(in_mask, out_mask, volume);
  return by_eights(frames, [&](int32_t i) {
    const uint8_t* at = in + i * 2 * kBytes<In>;
    const Lanes mono =
        mix8(flip(load8<In>(at), steps.in_flip),
             flip(load8<In>(at + 8 * kBytes<In>), steps.in_flip));
    if constexpr (Volume)
      store_scaled<Out>(out + i * kBytes<Out>, mono, steps);
    else
      store8<Out>(out + i * kBytes<Out>, flip(mono, steps.out_flip));
  });
}

// Mono frames split to stereo, scaled when Volume.
template <SampleCoding In, SampleCoding Out, bool Volume>
inline int32_t split_frames(const uint8_t* in, uint8_t* out, int32_t frames,
                            uint16_t in_mask, uint16_t out_mask,
                            int32_t volume) {
  const Steps steps(in_mask, out_mask, volume);
  return by_eights(frames, [&](int32_t i) {
    Lanes mono = flip(load8<In>(in + i * kBytes<In>), steps.in_flip);
    if constexpr (Volume) mono = scale(mono, steps.factor);
    mono = flip(mono, steps.out_flip);
    uint8_t* at = out + i * 2 * kBytes<Out>;
    store8<Out>(at, twice_low(mono));
    store8<Out>(at + 8 * kBytes<Out>, twice_high(mono));
  });
}

#else

// Without SSE2 the loops convert nothing, under the same signatures, so that
// a call that does not fit them fails to compile here too.
template <SampleCoding In, SampleCoding Out, bool Volume>
inline int32_t map_samples(const uint8_t*, uint8_t*, int32_t, uint16_t,
                           uint16_t, int32_t) {
  return 0;
}
template <SampleCoding In, SampleCoding Out, bool Volume>
inline int32_t mix_frames(const uint8_t*, uint8_t*, int32_t, uint16_t, uint16_t,
                          int32_t) {
  return 0;
}
template <SampleCoding In, SampleCoding Out, bool Volume>
inline int32_t split_frames(const uint8_t*, uint8_t*, int32_t, uint16_t,
                            uint16_t, int32_t) {
  return 0;
}

#endif

}  // namespace vectors
}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_SSE2_LOOPS_H_
