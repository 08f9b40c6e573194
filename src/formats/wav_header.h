// The canonical 44-byte RIFF/WAVE header that WAV outputs get: "fmt " first,
// "data" right after, every field written byte by byte, little-endian.
// (WAV inputs are read by their chunks: formats/wav_chunks.h.)
#ifndef RPKT_FORMATS_WAV_HEADER_H_
#define RPKT_FORMATS_WAV_HEADER_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"

namespace rpkt {

constexpr size_t kWavHeaderSize = 44;

// The most sample bytes whose RIFF length (data + 36) fits in 32 bits.
constexpr uint64_t kWavMaxDataLength = 0xFFFFFFFFull - 36;

// The data length of a stream whose length is not known when its header is
// sent: it stands in both the RIFF and the data size, as streaming writers
// leave them, and readers then read to the end.
constexpr uint32_t kWavStreamingLength = 0xFFFFFFFFu;

struct WavHeader {
  uint8_t bytes[kWavHeaderSize];
};

// Fills all 44 bytes from the output side of `settings`; `data_length` is at
// most kWavMaxDataLength, or kWavStreamingLength.
void build_wav_header(WavHeader& header, const ConvSettings& settings,
                      uint32_t data_length);

}  // namespace rpkt

#endif  // RPKT_FORMATS_WAV_HEADER_H_
