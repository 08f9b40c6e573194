// The headers that WAV outputs get, every field written byte by byte,
// little-endian, "data" last:
// - a RIFF header: "RIFF", "WAVE", "fmt " and "data";
// - for an output whose length a RIFF header cannot hold, an RF64 one,
//   which gives the sizes in 64 bits in a "ds64" chunk before the same
//   "fmt " and "data".
// The "fmt " is the canonical 16 bytes (PCM) for one or two channels of 8 or
// 16 bits at up to 48 kHz, the layout every WAV reader accepts: 44 bytes in
// all as RIFF, 80 as RF64. Wider or faster samples and more channels get
// the extensible "fmt " of 40 bytes as ffmpeg writes it (valid bits equal to
// the width; channel mask 4 for mono, 3 for stereo and the output side's
// channel_mask for more, 0 included; the PCM or the float subformat GUID),
// and float ones a "fact" chunk with the frame count after it.
// (WAV inputs are read by their chunks: formats/wav/wav_chunks.h.)
#ifndef RPKT_FORMATS_WAV_WAV_HEADER_H_
#define RPKT_FORMATS_WAV_WAV_HEADER_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"

namespace rpkt {

// With the 16-byte "fmt ".
constexpr size_t kWavHeaderSize = 44;
constexpr size_t kRf64HeaderSize = 80;
// RF64 with the extensible "fmt " and "fact".
constexpr size_t kWavLargestHeader = 116;

// The most sample bytes whose RIFF length (data + 36) fits in 32 bits,
// behind the 16-byte "fmt ".
constexpr uint64_t kWavMaxDataLength = 0xFFFFFFFFull - 36;

// The data length of a stream whose length is not known when its header is
// sent: it stands in both the RIFF and the data size (and the frame count
// of "fact"), as streaming writers leave them, and readers then read to the
// end. An RF64 header puts it in both places too, and its sizes in ds64.
constexpr uint32_t kWavStreamingLength = 0xFFFFFFFFu;

// The bytes of any layout; `size` says how many of them it holds.
struct WavHeader {
  uint8_t bytes[kWavLargestHeader];
  size_t size = kWavHeaderSize;
};

// The layout's bytes before the first sample, with the 16-byte "fmt ".
constexpr size_t wav_header_size(WavLayout layout) {
  return layout == WavLayout::kRf64 ? kRf64HeaderSize : kWavHeaderSize;
}

// The bytes before the first sample for the output side of `settings`: its
// layout (wav_layout) and its "fmt ".
size_t wav_header_size(const ConvSettings& settings);

// The most sample bytes a RIFF header holds for that output side,
// 0xFFFFFFFF itself excluded (it means the streaming sizes).
uint64_t wav_max_data_length(const ConvSettings& settings);

// Fills a RIFF header from the output side of `settings`; `data_length` is
// at most wav_max_data_length, or kWavStreamingLength. The RIFF size also
// counts the `trailer` bytes that follow the samples (a pad byte and a LIST
// chunk); data_length + trailer is at most wav_max_data_length.
void build_wav_header(WavHeader& header, const ConvSettings& settings,
                      uint32_t data_length, uint32_t trailer = 0);

// Fills an RF64 header: "RF64" with the RIFF size 0xFFFFFFFF, "WAVE", a
// 28-byte "ds64" (the RIFF size, the data size and the frame count in 64
// bits, and a table of 0 entries), "fmt " (and "fact", whose count is
// 0xFFFFFFFF past 32 bits) as the RIFF header's, and "data" with the size
// 0xFFFFFFFF. Any `data_length`; the RIFF size counts the `trailer` bytes
// too.
void build_rf64_header(WavHeader& header, const ConvSettings& settings,
                       uint64_t data_length, uint64_t trailer = 0);

}  // namespace rpkt

#endif  // RPKT_FORMATS_WAV_WAV_HEADER_H_
