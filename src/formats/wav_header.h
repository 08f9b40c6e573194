// The canonical 44-byte RIFF/WAVE header: "fmt " first, "data" right after.
//
// Fields are read and written byte by byte, little-endian. Reading is lax on
// purpose: only the channels, the sample rate and the bits per sample are
// looked at, and nothing else in the header is checked.
#ifndef RPKT_FORMATS_WAV_HEADER_H_
#define RPKT_FORMATS_WAV_HEADER_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"

namespace rpkt {

constexpr size_t kWavHeaderSize = 44;

// The most sample bytes whose RIFF length (data + 36) fits in 32 bits.
constexpr uint64_t kWavMaxDataLength = 0xFFFFFFFFull - 36;

struct WavHeader {
  uint8_t bytes[kWavHeaderSize];
};

// Fills all 44 bytes from the output side of `settings`.
void build_wav_header(WavHeader& header, const ConvSettings& settings,
                      uint32_t data_length);

// The stream a header describes, as the converter reads it.
struct WavStream {
  SampleCoding coding;  // 8 bits is 8-bit, anything else 16-bit low first
  int channels;         // 1 is mono, anything else stereo
  RateCode rate;        // 0 when the rate is none of the six
  SignMode sign;        // 8-bit WAV data is unsigned, 16-bit signed
};

WavStream read_wav_stream(const WavHeader& header);

}  // namespace rpkt

#endif  // RPKT_FORMATS_WAV_HEADER_H_
