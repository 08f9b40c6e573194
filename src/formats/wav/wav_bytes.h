// Fields of WAV files, read and written byte by byte: little-endian, as
// RIFF, RF64 and BW64 files hold them, or big-endian, as RIFX files do;
// and the format tags both directions share.
#ifndef RPKT_FORMATS_WAV_WAV_BYTES_H_
#define RPKT_FORMATS_WAV_WAV_BYTES_H_

#include <cstdint>
#include <cstring>

namespace rpkt {

inline uint32_t get_u16(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8;
}

inline uint32_t get_u32(const uint8_t* at) {
  return get_u16(at) | get_u16(at + 2) << 16;
}

inline uint64_t get_u64(const uint8_t* at) {
  return static_cast<uint64_t>(get_u32(at)) |
         static_cast<uint64_t>(get_u32(at + 4)) << 32;
}

enum class ByteOrder { kLittle, kBig };

inline uint32_t get_u16(const uint8_t* at, ByteOrder order) {
  if (order == ByteOrder::kLittle) return get_u16(at);
  return static_cast<uint32_t>(at[0]) << 8 | static_cast<uint32_t>(at[1]);
}

inline uint32_t get_u32(const uint8_t* at, ByteOrder order) {
  if (order == ByteOrder::kLittle) return get_u32(at);
  return get_u16(at, order) << 16 | get_u16(at + 2, order);
}

inline void put_u16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

inline void put_u32(uint8_t* at, uint32_t value) {
  put_u16(at, value);
  put_u16(at + 2, value >> 16);
}

inline void put_u64(uint8_t* at, uint64_t value) {
  put_u32(at, static_cast<uint32_t>(value));
  put_u32(at + 4, static_cast<uint32_t>(value >> 32));
}

inline bool is_tag(const uint8_t* at, const char* tag) {
  return std::memcmp(at, tag, 4) == 0;
}

// Format tags of "fmt ", and the extensible form's subformat GUID after the
// tag in its first two bytes.
constexpr uint32_t kWavTagPcm = 1;
constexpr uint32_t kWavTagFloat = 3;
constexpr uint32_t kWavTagExtensible = 0xFFFE;
inline constexpr uint8_t kWavGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10,
                                             0x00, 0x80, 0x00, 0x00, 0xAA,
                                             0x00, 0x38, 0x9B, 0x71};

}  // namespace rpkt

#endif  // RPKT_FORMATS_WAV_WAV_BYTES_H_
