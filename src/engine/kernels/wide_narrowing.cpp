#include "engine/kernels/wide_narrowing.h"

#include <cfloat>
#include <cstring>

#include "engine/g711.h"
#include "engine/sample_layout.h"
#include "engine/select_converter.h"

namespace rpkt {
namespace {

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

// One wide sample's bytes, as the 16 bits of its working value. PCM keeps
// its top two bytes.
template <SampleCoding Coding>
uint16_t narrow(const uint8_t* at) {
  using Layout = SampleLayout<Coding>;
  if constexpr (Coding == kCodingFloat32 || Coding == kCodingFloat32High)
    return round_single(static_cast<uint32_t>(Layout::load(at)));
  else if constexpr (Coding == kCodingFloat64 || Coding == kCodingFloat64High)
    return round_ieee<uint64_t, 52, 1023>(Layout::load(at));
  else if constexpr (Coding == kCodingMuLaw)
    return g711::kMuLawTable.values[*at];
  else if constexpr (Coding == kCodingALaw)
    return g711::kALawTable.values[*at];
  else
    return Layout::load16(at);
}

// Working values narrowed per block: 8 KiB on the stack.
constexpr int32_t kBlockSamples = 4096;

template <SampleCoding Coding>
int32_t convert_wide(const ChunkConverter& run, EngineState& state,
                     const uint8_t* in, int32_t count, uint8_t* out) {
  constexpr int32_t kBytes = SampleLayout<Coding>::kBytes;
  const int32_t channels = run.in_frame_bytes / kBytes;
  int32_t frames = count > 0 ? count / run.in_frame_bytes : 0;
  uint8_t block[2 * kBlockSamples];
  int32_t produced = 0;
  while (frames > 0) {
    const int32_t n =
        frames < kBlockSamples / channels ? frames : kBlockSamples / channels;
    const int32_t samples = n * channels;
    for (int32_t i = 0; i < samples; ++i) {
      SampleLayout<kCoding16Low>::store(block + 2 * i,
                                        narrow<Coding>(in + i * kBytes));
    }
    produced += run.stage(run, state, block, 2 * samples, out + produced);
    in += samples * kBytes;
    frames -= n;
  }
  return produced;
}

ChunkConverter::Fn narrowing_for(SampleCoding coding) {
  switch (coding) {
    case kCoding24Low: return &convert_wide<kCoding24Low>;
    case kCoding24High: return &convert_wide<kCoding24High>;
    case kCoding32Low: return &convert_wide<kCoding32Low>;
    case kCoding32High: return &convert_wide<kCoding32High>;
    case kCodingFloat32High: return &convert_wide<kCodingFloat32High>;
    case kCodingFloat64: return &convert_wide<kCodingFloat64>;
    case kCodingFloat64High: return &convert_wide<kCodingFloat64High>;
    case kCodingMuLaw: return &convert_wide<kCodingMuLaw>;
    case kCodingALaw: return &convert_wide<kCodingALaw>;
    default: return &convert_wide<kCodingFloat32>;
  }
}

}  // namespace

ChunkConverter select_wide_converter(const ConvSettings& settings) {
  ConvSettings narrowed = settings;
  narrowed.coding[kInputSide] = kCoding16Low;
  ChunkConverter run = select_chunk_converter(narrowed);
  run.stage = run.fn;
  run.fn = narrowing_for(settings.coding[kInputSide]);
  run.in_frame_bytes =
      frame_bytes(settings.coding[kInputSide], settings.channels[kInputSide]);
  return run;
}

}  // namespace rpkt
