// G.711 expansion: a mu-law or A-law byte as its 16-bit linear value, the
// value of the standard decoding tables, made by the formulas those tables
// come from. Internal to the engine.
#ifndef RPKT_ENGINE_G711_H_
#define RPKT_ENGINE_G711_H_

#include <cstdint>

namespace rpkt {
namespace g711 {

// The byte is stored inverted. Its low nibble is the mantissa, the next
// three bits the segment, the top bit set for a negative value; the
// magnitude is ((mantissa * 8 + 132) << segment) - 132, within 0..32124.
constexpr int16_t mu_law(uint8_t byte) {
  const uint32_t u = ~byte & 0xFFu;
  const int32_t magnitude =
      static_cast<int32_t>((((u & 0x0F) << 3) + 0x84) << (u >> 4 & 7)) - 0x84;
  return static_cast<int16_t>(u & 0x80 ? -magnitude : magnitude);
}

// Every other bit of the byte is stored inverted (0x55). Mantissa and
// segment as for mu-law, the top bit set for a positive value; the
// magnitude is mantissa * 16 + 8 in segment 0 and
// (mantissa * 16 + 264) << (segment - 1) above, within 8..32256.
constexpr int16_t a_law(uint8_t byte) {
  const uint32_t a = byte ^ 0x55u;
  const uint32_t mantissa = (a & 0x0F) << 4;
  const uint32_t segment = a >> 4 & 7;
  const int32_t magnitude = static_cast<int32_t>(
      segment == 0 ? mantissa + 8 : (mantissa + 0x108) << (segment - 1));
  return static_cast<int16_t>(a & 0x80 ? magnitude : -magnitude);
}

// Each law's 256 values as bits of a 16-bit value, made when compiling.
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

inline constexpr LawTable kMuLawTable = law_table<&mu_law>();
inline constexpr LawTable kALawTable = law_table<&a_law>();

}  // namespace g711
}  // namespace rpkt

#endif  // RPKT_ENGINE_G711_H_
