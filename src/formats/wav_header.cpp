#include "formats/wav_header.h"

#include <cstring>

#include "formats/wav_bytes.h"

namespace rpkt {
namespace {

void put_tag(uint8_t* at, const char* tag) { std::memcpy(at, tag, 4); }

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

}  // namespace

void build_wav_header(WavHeader& header, const ConvSettings& settings,
                      uint32_t data_length) {
  uint8_t* h = header.bytes;
  const uint32_t channels = settings.channels[kOutputSide] == 1 ? 1 : 2;
  const uint32_t block_align = static_cast<uint32_t>(
      frame_bytes(settings.coding[kOutputSide], static_cast<int>(channels)));
  const uint32_t bytes_per_sample = block_align / channels;
  const uint32_t rate_hz = header_rate_hz(settings.rate[kOutputSide]);

  put_tag(h + 0, "RIFF");
  put_u32(h + 4, data_length == kWavStreamingLength ? kWavStreamingLength
                                                    : data_length + 36);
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

}  // namespace rpkt
