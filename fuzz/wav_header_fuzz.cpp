// The 44-byte WAV header, read from any bytes and built from any output side.
//
// Reading: the first 44 bytes are taken as a header, and the stream read
// from it must follow the lax rules (channels 1 is mono, bits 8 is 8-bit,
// the rate one of the six by exact value, else none). Building: a few of the
// bytes choose an output side and a data length; every field of the built
// header is checked, and reading it back must give the side again.
#include <cstdint>
#include <cstring>

#include "check.h"
#include "common/settings.h"
#include "formats/wav_header.h"

namespace {

uint32_t get_u16(const uint8_t* at) {
  return at[0] | static_cast<uint32_t>(at[1]) << 8;
}

uint32_t get_u32(const uint8_t* at) {
  return get_u16(at) | get_u16(at + 2) << 16;
}

struct Rate {
  rpkt::RateCode code;
  uint32_t hz;
};

constexpr Rate kRates[] = {{1600, 16000}, {2205, 22050}, {2400, 24000},
                           {3200, 32000}, {4410, 44100}, {4800, 48000}};

rpkt::RateCode code_for_hz(uint32_t hz) {
  for (const Rate& rate : kRates)
    if (rate.hz == hz) return rate.code;
  return 0;
}

void check_read(const uint8_t* bytes) {
  rpkt::WavHeader header;
  std::memcpy(header.bytes, bytes, rpkt::kWavHeaderSize);
  const rpkt::WavStream stream = rpkt::read_wav_stream(header);
  const bool eight_bit = get_u16(bytes + 34) == 8;
  FUZZ_CHECK(stream.coding ==
             (eight_bit ? rpkt::kCoding8Bit : rpkt::kCoding16Low));
  FUZZ_CHECK(stream.sign == (eight_bit ? rpkt::kUnsigned : rpkt::kSigned));
  FUZZ_CHECK(stream.channels == (get_u16(bytes + 22) == 1 ? 1 : 2));
  FUZZ_CHECK(stream.rate == code_for_hz(get_u32(bytes + 24)));
}

void check_build(const uint8_t* choice) {
  // Rate codes past the six stand for any value a caller might leave.
  constexpr rpkt::RateCode kCodes[] = {1600, 2205, 2400, 3200, 4410,
                                       4800, 0,    4411, -1,   22050};
  rpkt::ConvSettings settings;
  settings.coding[rpkt::kOutputSide] =
      static_cast<rpkt::SampleCoding>(choice[0] % 4);
  settings.channels[rpkt::kOutputSide] = choice[1] % 3;
  settings.rate[rpkt::kOutputSide] = kCodes[choice[2] % 10];
  const uint32_t length = get_u32(choice + 4);

  rpkt::WavHeader header;
  std::memset(header.bytes, 0xA5, sizeof header.bytes);
  rpkt::build_wav_header(header, settings, length);
  const uint8_t* h = header.bytes;

  const uint32_t channels = settings.channels[rpkt::kOutputSide] == 1 ? 1 : 2;
  const uint32_t width =
      settings.coding[rpkt::kOutputSide] == rpkt::kCoding8Bit ? 1 : 2;
  const rpkt::RateCode code = settings.rate[rpkt::kOutputSide];
  uint32_t hz = 22050;
  for (const Rate& rate : kRates)
    if (rate.code == code) hz = rate.hz;

  FUZZ_CHECK(std::memcmp(h, "RIFF", 4) == 0 &&
             std::memcmp(h + 8, "WAVE", 4) == 0);
  FUZZ_CHECK(std::memcmp(h + 12, "fmt ", 4) == 0 &&
             std::memcmp(h + 36, "data", 4) == 0);
  FUZZ_CHECK(get_u32(h + 4) == length + 36u);
  FUZZ_CHECK(get_u32(h + 16) == 16 && get_u16(h + 20) == 1);
  FUZZ_CHECK(get_u16(h + 22) == channels && get_u32(h + 24) == hz);
  FUZZ_CHECK(get_u32(h + 28) == hz * channels * width);
  FUZZ_CHECK(get_u16(h + 32) == channels * width &&
             get_u16(h + 34) == 8 * width);
  FUZZ_CHECK(get_u32(h + 40) == length);

  const rpkt::WavStream back = rpkt::read_wav_stream(header);
  FUZZ_CHECK(back.channels == static_cast<int>(channels));
  FUZZ_CHECK(back.coding ==
             (width == 1 ? rpkt::kCoding8Bit : rpkt::kCoding16Low));
  FUZZ_CHECK(back.rate == code_for_hz(hz));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < rpkt::kWavHeaderSize) return 0;
  check_read(data);
  check_build(data);
  return 0;
}
