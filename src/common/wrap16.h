// The low 16 bits of a value, read as a signed 16-bit value: what a working
// sample keeps of a wider result (the volume step wraps, never clips), and
// what the volume option keeps of its number.
#ifndef RPKT_COMMON_WRAP16_H_
#define RPKT_COMMON_WRAP16_H_

#include <cstdint>

namespace rpkt {

// Without a branch: with the top bit flipped, the low 16 bits count up from
// -32768, so taking 32768 off gives the value.
constexpr int16_t wrap16(int32_t value) {
  const uint32_t low = static_cast<uint32_t>(value) & 0xFFFFu;
  return static_cast<int16_t>(static_cast<int32_t>(low ^ 0x8000u) - 0x8000);
}

}  // namespace rpkt

#endif  // RPKT_COMMON_WRAP16_H_
