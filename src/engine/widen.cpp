#include "engine/widen.h"

#include <cstring>

namespace rpkt {
namespace {

// One wide sample's bytes, as the 16 bits of its working value.
template <int Coding>
struct Wide;

template <>
struct Wide<kCoding24Low> {
  static constexpr int32_t kBytes = 3;
  static uint16_t narrow(const uint8_t* at) {
    return static_cast<uint16_t>(at[1] | at[2] << 8);
  }
};

template <>
struct Wide<kCoding32Low> {
  static constexpr int32_t kBytes = 4;
  static uint16_t narrow(const uint8_t* at) {
    return static_cast<uint16_t>(at[2] | at[3] << 8);
  }
};

template <>
struct Wide<kCodingFloat32> {
  static constexpr int32_t kBytes = 4;
  // Without a branch, so that the loop runs on vectors: a magnitude of 1 or
  // more (infinity too) becomes 1 with its sign, NaN becomes 0, all by
  // masks on the bits. The scaled value then lies within -32768..32768,
  // and adding and taking off 1.5 * 2^23 rounds it to an integer, ties to
  // even (the default rounding mode); only 32768 is left to clip.
  static uint16_t narrow(const uint8_t* at) {
    uint32_t bits =
        static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
        static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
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
};

// Working values narrowed per block: 8 KiB on the stack.
constexpr int32_t kBlockSamples = 4096;

template <int Coding>
int32_t convert_wide(const ConvSettings& settings, EngineState& state,
                     const uint8_t* in, int32_t count, uint8_t* out) {
  ConvSettings narrowed = settings;
  narrowed.coding[kInputSide] = kCoding16Low;
  const ChunkConverter convert = select_chunk_converter(narrowed);
  const int32_t channels = settings.channels[kInputSide] == 2 ? 2 : 1;
  const int32_t frame_bytes = Wide<Coding>::kBytes * channels;
  int32_t frames = count > 0 ? count / frame_bytes : 0;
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
    produced += convert(narrowed, state, block, 2 * samples, out + produced);
    in += samples * Wide<Coding>::kBytes;
    frames -= n;
  }
  return produced;
}

}  // namespace

ChunkConverter select_wide_converter(const ConvSettings& settings) {
  switch (settings.coding[kInputSide]) {
    case kCoding24Low: return &convert_wide<kCoding24Low>;
    case kCoding32Low: return &convert_wide<kCoding32Low>;
    default: return &convert_wide<kCodingFloat32>;
  }
}

}  // namespace rpkt
