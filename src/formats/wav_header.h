// The headers that WAV outputs get, every field written byte by byte,
// little-endian: the canonical 44-byte RIFF/WAVE header ("fmt " first,
// "data" right after), and for an output whose length a RIFF header cannot
// hold, an 80-byte RF64 one, which gives the sizes in 64 bits in a "ds64"
// chunk before the same "fmt " and "data".
// (WAV inputs are read by their chunks: formats/wav_chunks.h.)
#ifndef RPKT_FORMATS_WAV_HEADER_H_
#define RPKT_FORMATS_WAV_HEADER_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"

namespace rpkt {

constexpr size_t kWavHeaderSize = 44;
constexpr size_t kRf64HeaderSize = 80;

// The most sample bytes whose RIFF length (data + 36) fits in 32 bits.
constexpr uint64_t kWavMaxDataLength = 0xFFFFFFFFull - 36;

// The data length of a stream whose length is not known when its header is
// sent: it stands in both the RIFF and the data size, as streaming writers
// leave them, and readers then read to the end. An RF64 header puts it in
// both places too, and its sizes in ds64.
constexpr uint32_t kWavStreamingLength = 0xFFFFFFFFu;

// The bytes of either layout; `size` says how many of them it holds.
struct WavHeader {
  uint8_t bytes[kRf64HeaderSize];
  size_t size = kWavHeaderSize;
};

// The layout's bytes before the first sample.
constexpr size_t wav_header_size(WavLayout layout) {
  return layout == WavLayout::kRf64 ? kRf64HeaderSize : kWavHeaderSize;
}

// Fills the 44 bytes of a RIFF header from the output side of `settings`;
// `data_length` is at most kWavMaxDataLength, or kWavStreamingLength.
void build_wav_header(WavHeader& header, const ConvSettings& settings,
                      uint32_t data_length);

// Fills the 80 bytes of an RF64 header: "RF64" with the RIFF size
// 0xFFFFFFFF, "WAVE", a 28-byte "ds64" (the RIFF size, the data size and
// the frame count in 64 bits, and a table of 0 entries), "fmt " as the RIFF
// header's, and "data" with the size 0xFFFFFFFF. Any `data_length`.
void build_rf64_header(WavHeader& header, const ConvSettings& settings,
                       uint64_t data_length);

}  // namespace rpkt

#endif  // RPKT_FORMATS_WAV_HEADER_H_
