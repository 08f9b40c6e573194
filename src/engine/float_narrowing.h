// An IEEE single or double as a signed 16-bit working value: scaled by
// 32768, rounded to the nearest integer, ties to even, and clipped to
// -32768..32767; NaN is 0. The result is the same on every host, whatever
// precision its floating-point registers have. The engine narrows float
// inputs by it, and so does any reader that hands on float samples as
// 16-bit integers.
#ifndef RPKT_ENGINE_FLOAT_NARROWING_H_
#define RPKT_ENGINE_FLOAT_NARROWING_H_

#include <cfloat>
#include <cstdint>
#include <cstring>

namespace rpkt {

// An IEEE value's bits, `Fraction` of them below its exponent, as its
// working value, in integers and without a branch: a magnitude of 1 or
// more (infinity too) becomes 1 and NaN 0, by masks; the magnitude times
// 32768 is then the significand shifted right by bias + Fraction - 15 -
// exponent (at least Fraction - 15; at most the width less one, which
// leaves any smaller magnitude at 0), rounded up when the bits shifted out
// are more than half, or half with an odd result. Only 32768 is left to
// clip. No floating-point arithmetic takes part, so the host's precision
// (x87's extended registers) cannot change the result.
template <typename Bits, int Fraction, int Bias>
uint16_t round_ieee(Bits bits) {
  constexpr int kWidth = 8 * sizeof(Bits);
  constexpr Bits kSign = Bits{1} << (kWidth - 1);
  constexpr Bits kOne = Bits{Bias} << Fraction;
  constexpr Bits kInfinity = (kSign - 1) & ~((Bits{1} << Fraction) - 1);
  constexpr Bits kTop = Bias + Fraction - 15;
  Bits magnitude = bits & ~kSign;
  const Bits full = Bits{0} - static_cast<Bits>(magnitude >= kOne);
  const Bits nan = Bits{0} - static_cast<Bits>(magnitude > kInfinity);
  magnitude = ((magnitude & ~full) | (kOne & full)) & ~nan;
  const Bits exponent = magnitude >> Fraction;
  const Bits significand =
      (magnitude & ((Bits{1} << Fraction) - 1)) | Bits{1} << Fraction;
  constexpr Bits kLast = kWidth - 1;
  const Bits shift = kTop - exponent < kLast ? kTop - exponent : kLast;
  const Bits half = Bits{1} << (shift - 1);
  Bits whole = significand >> shift;
  whole += (significand & (2 * half - 1)) + (whole & 1) > half;
  const Bits negative = Bits{0} - (bits >> (kWidth - 1));
  int32_t value = static_cast<int32_t>((whole ^ negative) - negative);
  value -= static_cast<int32_t>(value > 32767);
  return static_cast<uint16_t>(value);
}

#if FLT_EVAL_METHOD == 0
// Where float arithmetic is done in float, a single rounds faster by it,
// on vectors: a magnitude of 1 or more (infinity too) becomes 1 with its
// sign, NaN becomes 0, all by masks on the bits. The scaled value then lies
// within -32768..32768, and adding and taking off 1.5 * 2^23 rounds it to
// an integer, ties to even (the default rounding mode); only 32768 is left
// to clip. With wider intermediates (x87) the sum would not round, so
// there the integers above do the work. They are not used everywhere, as
// SSE2 has no shift by a different count in each lane: the compiler
// leaves round_ieee scalar, 1.1 G/s of input in the engine benchmark
// against 6.0 G/s, and a form with 16-bit products in place of the shift,
// which it does put on vectors, still took 2.5 times as long.
inline uint16_t round_single(uint32_t bits) {
  const uint32_t magnitude = bits & 0x7FFFFFFFu;
  const uint32_t full = 0u - static_cast<uint32_t>(magnitude >= 0x3F800000u);
  const uint32_t nan = 0u - static_cast<uint32_t>(magnitude > 0x7F800000u);
  const uint32_t unit = (bits & 0x80000000u) | 0x3F800000u;
  bits = ((bits & ~full) | (unit & full)) & ~nan;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  constexpr float kRounder = 12582912.0f;
  int32_t rounded =
      static_cast<int32_t>((value * 32768.0f + kRounder) - kRounder);
  rounded -= static_cast<int32_t>(rounded > 32767);
  return static_cast<uint16_t>(rounded);
}
#else
inline uint16_t round_single(uint32_t bits) {
  return round_ieee<uint32_t, 23, 127>(bits);
}
#endif

}  // namespace rpkt

#endif  // RPKT_ENGINE_FLOAT_NARROWING_H_
