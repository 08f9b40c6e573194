// How one sample of each coding lies in bytes, for the reference and the
// kernels alike: its width (sample_bytes), its byte order, its bytes as one
// number, the two bytes of an integer sample that become its working value,
// and a working value stored in an output coding (8-bit or 16-bit, either
// order). SampleLayout gives the same for a coding fixed when compiling;
// the functions are written so that a coding known there folds away.
#ifndef RPKT_ENGINE_SAMPLE_LAYOUT_H_
#define RPKT_ENGINE_SAMPLE_LAYOUT_H_

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

// The `bytes` bytes at `at` as one unsigned number.
inline uint64_t load_bytes(const uint8_t* at, int32_t bytes, bool high_first) {
  uint64_t value = 0;
  for (int32_t i = 0; i < bytes; ++i)
    value |= static_cast<uint64_t>(at[i])
             << 8 * (high_first ? bytes - 1 - i : i);
  return value;
}

// The working bits of an integer sample: its top two bytes, or an 8-bit
// sample as the high byte.
inline uint16_t load16(const uint8_t* at, int32_t bytes, bool high_first) {
  if (bytes == 1) return static_cast<uint16_t>(at[0] << 8);
  if (high_first) return static_cast<uint16_t>(at[0] << 8 | at[1]);
  return static_cast<uint16_t>(at[bytes - 2] | at[bytes - 1] << 8);
}

// Working bits stored as an 8-bit sample (the high byte) or a 16-bit one;
// any coding but 8-bit and low-first is written high byte first. Returns
// the bytes written.
inline int32_t store16(uint8_t* at, SampleCoding coding, uint16_t bits) {
  const uint8_t high = static_cast<uint8_t>(bits >> 8);
  const uint8_t low = static_cast<uint8_t>(bits);
  if (coding == kCoding8Bit) {
    at[0] = high;
    return 1;
  }
  at[0] = coding == kCoding16Low ? low : high;
  at[1] = coding == kCoding16Low ? high : low;
  return 2;
}

template <SampleCoding Coding>
struct SampleLayout {
  static constexpr int32_t kBytes = sample_bytes(Coding);
  static constexpr bool kHighFirst = high_byte_first(Coding);
  static uint64_t load(const uint8_t* at) {
    return load_bytes(at, kBytes, kHighFirst);
  }
  // For the integer codings.
  static uint16_t load16(const uint8_t* at) {
    return rpkt::load16(at, kBytes, kHighFirst);
  }
  // For the output codings.
  static void store(uint8_t* at, uint16_t bits) { store16(at, Coding, bits); }
};

}  // namespace rpkt

#endif  // RPKT_ENGINE_SAMPLE_LAYOUT_H_
