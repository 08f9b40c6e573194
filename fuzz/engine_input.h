// How the engine fuzz targets read their settings from fuzz bytes: in
// coding (every one a WAV input can have), out coding, flags (bit 0 input
// unsigned, bit 1 output unsigned, bit 2 input stereo, bit 3 output
// stereo), input and output rate selectors, and the volume (two bytes, low
// first). Past the end every byte reads 0.
#ifndef RPKT_FUZZ_ENGINE_INPUT_H_
#define RPKT_FUZZ_ENGINE_INPUT_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"
#include "engine/engine_state.h"

namespace fuzz_input {

constexpr rpkt::RateCode kRates[] = {16000, 22050, 24000, 32000, 44100, 48000};

// Input coding selectors: value % kInCodings + 1, kCoding8Bit to kCodingALaw.
constexpr int kInCodings = rpkt::kCodingALaw;

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint16_t u16() {
    const uint16_t low = byte();
    return static_cast<uint16_t>(low | byte() << 8);
  }
};

inline rpkt::ConvSettings settings_from(Reader& in) {
  rpkt::ConvSettings s;
  s.coding[0] = static_cast<rpkt::SampleCoding>(in.byte() % kInCodings + 1);
  s.coding[1] = static_cast<rpkt::SampleCoding>(in.byte() % 3 + 1);
  const uint8_t flags = in.byte();
  s.sign[0] = flags & 1 ? rpkt::kUnsigned : rpkt::kSigned;
  s.sign[1] = flags & 2 ? rpkt::kUnsigned : rpkt::kSigned;
  s.channels[0] = flags & 4 ? 2 : 1;
  s.channels[1] = flags & 8 ? 2 : 1;
  s.rate[0] = kRates[in.byte() % 6];
  s.rate[1] = kRates[in.byte() % 6];
  s.volume = static_cast<int16_t>(in.u16());
  return s;
}

inline bool same_state(const rpkt::EngineState& a, const rpkt::EngineState& b) {
  return a.accumulator == b.accumulator && a.prev_left == b.prev_left &&
         a.prev_right == b.prev_right;
}

}  // namespace fuzz_input

#endif  // RPKT_FUZZ_ENGINE_INPUT_H_
