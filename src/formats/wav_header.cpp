/*
 * Builds fixed-size PCM headers in memory, 44 bytes as RIFF or 80 as RF64, from the output side of
 * the settings. Both builders place the same 24-byte "fmt " chunk through put_fmt_chunk, at offset
 * 12 or, after the ds64 chunk, at 48. The offsets are literal, so a change to one chunk's length
 * moves everything behind it.
 */
#include "formats/wav_header.h"

#include <cstring>

#include "formats/wav_bytes.h"

namespace rpkt {
namespace {

void put_tag(uint8_t* at, const char* tag) { std::memcpy(at, tag, 4); }

// Any count but 1 becomes 2, which keeps the divisors below from being zero through the channel
// count.
uint32_t header_channels(const ConvSettings& settings) {
  return settings.channels[kOutputSide] == 1 ? 1 : 2;
}

uint32_t header_block_align(const ConvSettings& settings) {
  return static_cast<uint32_t>(
      frame_bytes(settings.coding[kOutputSide],
                  static_cast<int>(header_channels(settings))));
}

constexpr size_t kFmtChunkSize = 24;

// The 24 bytes of the "fmt " chunk: PCM, channels, rate, byte rate, block
// align and bits per sample.
void put_fmt_chunk(uint8_t* at, const ConvSettings& settings) {
  const uint32_t channels = header_channels(settings);
  const uint32_t block_align = header_block_align(settings);
  const uint32_t rate_hz = static_cast<uint32_t>(settings.rate[kOutputSide]);
  put_tag(at, "fmt ");
  put_u32(at + 4, 16);
  put_u16(at + 8, 1);  // PCM
  put_u16(at + 10, channels);
  put_u32(at + 12, rate_hz);
  put_u32(at + 16, rate_hz * block_align);
  put_u16(at + 20, block_align);
  // For 16-bit stereo the block align is 4, and 4 / 2 * 8 gives 16.
  put_u16(at + 22, block_align / channels * 8);
}

}  // namespace

void build_wav_header(WavHeader& header, const ConvSettings& settings,
                      uint32_t data_length) {
  uint8_t* h = header.bytes;
  header.size = kWavHeaderSize;
  put_tag(h + 0, "RIFF");
  // The 36 is the header less its first 8 bytes. The streaming value is kept as it is, because
  // adding 36 would wrap it to 35.
  put_u32(h + 4, data_length == kWavStreamingLength ? kWavStreamingLength
                                                    : data_length + 36);
  put_tag(h + 8, "WAVE");
  put_fmt_chunk(h + 12, settings);
  put_tag(h + 36, "data");
  put_u32(h + 40, data_length);
}

void build_rf64_header(WavHeader& header, const ConvSettings& settings,
                       uint64_t data_length) {
  uint8_t* h = header.bytes;
  header.size = kRf64HeaderSize;
  put_tag(h + 0, "RF64");
  put_u32(h + 4, kWavStreamingLength);
  put_tag(h + 8, "WAVE");
  put_tag(h + 12, "ds64");
  put_u32(h + 16, 28);
  put_u64(h + 20, data_length + (kRf64HeaderSize - 8));
  put_u64(h + 28, data_length);
  // Counts whole frames: 4002 bytes at a block align of 4 give 1000.
  put_u64(h + 36, data_length / header_block_align(settings));
  put_u32(h + 44, 0);  // no table of chunk sizes
  put_fmt_chunk(h + 48, settings);
  put_tag(h + 72, "data");
  put_u32(h + 76, kWavStreamingLength);
  static_assert(48 + kFmtChunkSize + 8 == kRf64HeaderSize,
                "ds64, fmt and data fill the header");
}

}  // namespace rpkt
