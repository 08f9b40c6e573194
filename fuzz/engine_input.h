// How the engine fuzz targets read their settings from fuzz bytes: in
// coding (every one a WAV input can have), out coding (8- or 16-bit, 24- or
// 32-bit, float or double, in either byte order), flags (bit 0 input unsigned,
// bit 1 output unsigned, bit 2 input stereo, bit 3 output stereo; bit 4
// for a count N of 3 to 8 channels, by bits 5 to 7, on the sides that bits
// 2 and 3 pick: N to N when they are alike, N to one or one to N when only
// the input's or only the output's is set), input and output rate
// selectors, and the volume (two bytes, low first). Past the end every byte
// reads 0.
//
// A rate selector indexes kRates: the six rates of the fixed family first,
// then rates that stand for every other kind a run can meet from 1 to
// 384 kHz: the ends of the range, common studio rates, a rise of just over
// three times, odd and prime rates whose courses are long or too long to
// make (a period of 65,534 frames is made, one of 65,535 is not), and the
// rates of old recordings below 8 kHz, whose rise to 384 kHz (more than
// 255 times) has no course. They are a fixed set, not any number: each
// pair's course stays made to the end of the process, and the courses of
// all its pairs take 74 MB. Rates are only ever added at the end, so that
// a kept input's selectors keep their rates.
//
// An output wider than 16 bits is always signed and its input is unsigned
// only when it is an integer of up to 32 bits, as the format resolution
// leaves them; the 8- and 16-bit runs take any signs.
#ifndef RPKT_FUZZ_ENGINE_INPUT_H_
#define RPKT_FUZZ_ENGINE_INPUT_H_

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/settings.h"
#include "engine/engine_state.h"
#include "engine/wide_run.h"

namespace fuzz_input {

constexpr rpkt::RateCode kRates[] = {
    16000, 22050, 24000,  32000,  44100,  48000, 8000,  384000, 11025, 12000,
    88200, 96000, 176400, 192000, 352800, 8001,  48001, 22255,  12345, 383999,
    65534, 65535, 100003, 131070, 1000,   4000,  5512,  7999};
constexpr size_t kRateCount = sizeof kRates / sizeof kRates[0];

// Input coding selectors: value % kInCodings + 1, kCoding8Bit to kCodingALaw.
constexpr int kInCodings = rpkt::kCodingALaw;

// Output coding selectors: value % kOutCodingCount. The first three are
// 8 and 16 bits, the rest wider, low byte first and then high byte first.
constexpr rpkt::SampleCoding kOutCodings[] = {
    rpkt::kCoding8Bit,        rpkt::kCoding16Low,      rpkt::kCoding16High,
    rpkt::kCoding24Low,       rpkt::kCoding32Low,      rpkt::kCodingFloat32,
    rpkt::kCodingFloat64,     rpkt::kCoding24High,     rpkt::kCoding32High,
    rpkt::kCodingFloat32High, rpkt::kCodingFloat64High};
constexpr size_t kOutCodingCount = sizeof kOutCodings / sizeof kOutCodings[0];

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint16_t u16() {
    const uint16_t low = byte();
    return static_cast<uint16_t>(low | byte() << 8);
  }
  uint32_t u32() {
    const uint32_t low = u16();
    return low | static_cast<uint32_t>(u16()) << 16;
  }
};

inline rpkt::ConvSettings settings_from(Reader& in) {
  rpkt::ConvSettings s;
  s.coding[0] = static_cast<rpkt::SampleCoding>(in.byte() % kInCodings + 1);
  s.coding[1] = kOutCodings[in.byte() % kOutCodingCount];
  const uint8_t flags = in.byte();
  s.sign[0] = flags & 1 ? rpkt::kUnsigned : rpkt::kSigned;
  s.sign[1] = flags & 2 ? rpkt::kUnsigned : rpkt::kSigned;
  s.channels[0] = flags & 4 ? 2 : 1;
  s.channels[1] = flags & 8 ? 2 : 1;
  if (flags & 16) {
    const int n = 3 + (flags >> 5) % 6;
    const bool in_many = (flags & 4) != 0;
    const bool out_many = (flags & 8) != 0;
    s.channels[0] = in_many || !out_many ? n : 1;
    s.channels[1] = out_many || !in_many ? n : 1;
  }
  s.rate[0] = kRates[in.byte() % kRateCount];
  s.rate[1] = kRates[in.byte() % kRateCount];
  s.volume = static_cast<int16_t>(in.u16());
  if (rpkt::is_wide_run(s)) {
    const rpkt::SampleCoding c = s.coding[0];
    const bool integer = c <= rpkt::kCoding32Low || c == rpkt::kCoding24High ||
                         c == rpkt::kCoding32High;
    if (!integer) s.sign[0] = rpkt::kSigned;
    s.sign[1] = rpkt::kSigned;
  }
  return s;
}

// The most frames one input frame can yield, from any state a run keeps.
inline size_t most_frames_per_frame(const rpkt::ConvSettings& s) {
  return static_cast<size_t>((s.rate[1] + s.rate[0] - 1) / s.rate[0]);
}

// The state that decides what comes next: the accumulator and the last
// emitted frame, in each of the output's channels, at the run's width or
// in double.
inline bool same_state(const rpkt::ConvSettings& s, const rpkt::EngineState& a,
                       const rpkt::EngineState& b) {
  if (a.accumulator != b.accumulator) return false;
  const bool real = rpkt::is_float(s.coding[1]);
  for (int c = 0; c < s.channels[1]; ++c) {
    if (real) {
      // By bits: a NaN is the same NaN.
      const double x = a.prev_float[c], y = b.prev_float[c];
      if (!(x == y || (x != x && y != y))) return false;
    } else if (a.prev[c] != b.prev[c]) {
      return false;
    }
  }
  return true;
}

// A float or double output sample's value.
inline double output_value(const uint8_t* at, rpkt::SampleCoding out) {
  const size_t bytes = static_cast<size_t>(rpkt::sample_bytes(out));
  const bool high_first =
      out == rpkt::kCodingFloat32High || out == rpkt::kCodingFloat64High;
  uint64_t bits = 0;
  for (size_t i = 0; i < bytes; ++i)
    bits |= static_cast<uint64_t>(at[high_first ? bytes - 1 - i : i]) << 8 * i;
  if (bytes == 8) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  const uint32_t single_bits = static_cast<uint32_t>(bits);
  float value;
  std::memcpy(&value, &single_bits, sizeof value);
  return value;
}

// True when a converter's bytes are the reference's: the same bytes, but
// for a float output, where two NaN samples are the same whatever their
// payload (which of two NaN operands a sum keeps is the compiler's choice).
inline bool same_output(const rpkt::ConvSettings& s,
                        const std::vector<uint8_t>& got,
                        const std::vector<uint8_t>& want) {
  if (got.size() != want.size()) return false;
  const rpkt::SampleCoding out = s.coding[rpkt::kOutputSide];
  if (!rpkt::is_float(out)) return got == want;
  const size_t bytes = static_cast<size_t>(rpkt::sample_bytes(out));
  for (size_t at = 0; at < got.size(); at += bytes) {
    if (std::memcmp(&got[at], &want[at], bytes) == 0) continue;
    if (!std::isnan(output_value(&got[at], out)) ||
        !std::isnan(output_value(&want[at], out)))
      return false;
  }
  return true;
}

}  // namespace fuzz_input

#endif  // RPKT_FUZZ_ENGINE_INPUT_H_
