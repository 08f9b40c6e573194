#include "formats/wav_header.h"

#include <cstring>

namespace rpkt {
namespace {

void put_tag(uint8_t* at, const char* tag) { std::memcpy(at, tag, 4); }

void put_u16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void put_u32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
  at[2] = static_cast<uint8_t>(value >> 16);
  at[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t get_u16(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8;
}

uint32_t get_u32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// Header rate for a rate code; 22,050 Hz stands for 2205 and for any code
// that is none of the others.
uint32_t header_rate_hz(RateCode rate) {
  switch (rate) {
    case 1600: return 16000;
    case 2400: return 24000;
    case 3200: return 32000;
    case 4410: return 44100;
    case 4800: return 48000;
    default: return 22050;
  }
}

RateCode rate_code_for_hz(uint32_t hz) {
  switch (hz) {
    case 16000: return 1600;
    case 22050: return 2205;
    case 24000: return 2400;
    case 32000: return 3200;
    case 44100: return 4410;
    case 48000: return 4800;
    default: return 0;
  }
}

}  // namespace

void build_wav_header(WavHeader& header, const ConvSettings& settings,
                      uint32_t data_length) {
  uint8_t* h = header.bytes;
  const uint32_t channels = settings.channels[kOutputSide] == 1 ? 1 : 2;
  const uint32_t bytes_per_sample =
      settings.coding[kOutputSide] == kCoding8Bit ? 1 : 2;
  const uint32_t rate_hz = header_rate_hz(settings.rate[kOutputSide]);
  const uint32_t block_align = channels * bytes_per_sample;

  put_tag(h + 0, "RIFF");
  put_u32(h + 4, data_length + 36);
  put_tag(h + 8, "WAVE");
  put_tag(h + 12, "fmt ");
  put_u32(h + 16, 16);
  put_u16(h + 20, 1);  // PCM
  put_u16(h + 22, channels);
  put_u32(h + 24, rate_hz);
  put_u32(h + 28, rate_hz * block_align);
  put_u16(h + 32, block_align);
  put_u16(h + 34, bytes_per_sample * 8);
  put_tag(h + 36, "data");
  put_u32(h + 40, data_length);
}

WavStream read_wav_stream(const WavHeader& header) {
  const uint8_t* h = header.bytes;
  WavStream stream;
  stream.coding = get_u16(h + 34) == 8 ? kCoding8Bit : kCoding16Low;
  stream.channels = get_u16(h + 22) == 1 ? 1 : 2;
  stream.rate = rate_code_for_hz(get_u32(h + 24));
  stream.sign = stream.coding == kCoding8Bit ? kUnsigned : kSigned;
  return stream;
}

}  // namespace rpkt
