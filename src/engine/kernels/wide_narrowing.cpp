#include "engine/kernels/wide_narrowing.h"

#include <cfloat>
#include <cstring>

#include "engine/g711.h"
#include "engine/select_converter.h"

namespace rpkt {
namespace {

// The `Bytes` bytes at `at` as one unsigned number, high byte first or not.
template <int32_t Bytes, bool High>
uint64_t load(const uint8_t* at) {
  uint64_t value = 0;
  for (int32_t i = 0; i < Bytes; ++i)
    value |= static_cast<uint64_t>(at[i]) << 8 * (High ? Bytes - 1 - i : i);
  return value;
}

// One wide sample's bytes, as the 16 bits of its working value.

// PCM keeps its top two bytes: the last two low byte first, or the first
// two high byte first.
template <int32_t Bytes, bool High>
struct Pcm {
  static constexpr int32_t kBytes = Bytes;
  static uint16_t narrow(const uint8_t* at) {
    if constexpr (High)
      return static_cast<uint16_t>(at[0] << 8 | at[1]);
    else
      return static_cast<uint16_t>(at[Bytes - 2] | at[Bytes - 1] << 8);
  }
};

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
// there the integers above do the work.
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

template <bool High>
struct Float32 {
  static constexpr int32_t kBytes = 4;
  static uint16_t narrow(const uint8_t* at) {
    return round_single(static_cast<uint32_t>(load<4, High>(at)));
  }
};

template <bool High>
struct Float64 {
  static constexpr int32_t kBytes = 8;
  static uint16_t narrow(const uint8_t* at) {
    return round_ieee<uint64_t, 52, 1023>(load<8, High>(at));
  }
};

// A G.711 byte through a table of its law, made when compiling.
struct LawTable {
  uint16_t values[256];
};

template <int16_t (*Law)(uint8_t)>
constexpr LawTable law_table() {
  LawTable table{};
  for (int i = 0; i < 256; ++i)
    table.values[i] = static_cast<uint16_t>(Law(static_cast<uint8_t>(i)));
  return table;
}

template <int16_t (*Law)(uint8_t)>
struct G711 {
  static constexpr int32_t kBytes = 1;
  static constexpr LawTable kTable = law_table<Law>();
  static uint16_t narrow(const uint8_t* at) { return kTable.values[*at]; }
};

template <int Coding>
struct Wide;
// clang-format off
template <> struct Wide<kCoding24Low> : Pcm<3, false> {};
template <> struct Wide<kCoding24High> : Pcm<3, true> {};
template <> struct Wide<kCoding32Low> : Pcm<4, false> {};
template <> struct Wide<kCoding32High> : Pcm<4, true> {};
template <> struct Wide<kCodingFloat32> : Float32<false> {};
template <> struct Wide<kCodingFloat32High> : Float32<true> {};
template <> struct Wide<kCodingFloat64> : Float64<false> {};
template <> struct Wide<kCodingFloat64High> : Float64<true> {};
template <> struct Wide<kCodingMuLaw> : G711<&g711::mu_law> {};
template <> struct Wide<kCodingALaw> : G711<&g711::a_law> {};
// clang-format on

// Working values narrowed per block: 8 KiB on the stack.
constexpr int32_t kBlockSamples = 4096;

template <int Coding>
int32_t convert_wide(const ChunkConverter& run, EngineState& state,
                     const uint8_t* in, int32_t count, uint8_t* out) {
  const int32_t channels = run.in_frame_bytes / Wide<Coding>::kBytes;
  int32_t frames = count > 0 ? count / run.in_frame_bytes : 0;
  uint8_t block[2 * kBlockSamples];
  int32_t produced = 0;
  while (frames > 0) {
    const int32_t n =
        frames < kBlockSamples / channels ? frames : kBlockSamples / channels;
    const int32_t samples = n * channels;
    for (int32_t i = 0; i < samples; ++i) {
      const uint16_t bits = Wide<Coding>::narrow(in + i * Wide<Coding>::kBytes);
      block[2 * i] = static_cast<uint8_t>(bits);
      block[2 * i + 1] = static_cast<uint8_t>(bits >> 8);
    }
    produced += run.stage(run, state, block, 2 * samples, out + produced);
    in += samples * Wide<Coding>::kBytes;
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
