/*
 * Builds the bytes that stand before a WAV output's samples, as RIFF with 32-bit sizes or as RF64
 * with a ds64 chunk. Both builders share put_format_chunks, and the size functions work out the
 * same layout beforehand from extensible and has_fact. The size depends on the settings and not on
 * the lengths, so a header built again with other lengths takes the same room. A change to the
 * chunks written must therefore be made in format_chunks_size as well.
 */
#include "formats/wav/wav_header.h"

#include <cstring>

#include "formats/wav/wav_bytes.h"

namespace rpkt {
namespace {

constexpr size_t kRiffStart = 12;  // "RIFF", its size, "WAVE"
// The chunk sizes here include the eight bytes of id and size: 8 + 28 for ds64, 8 + 16 and 8 + 40
// for the two forms of "fmt ", 8 + 4 for "fact".
constexpr size_t kDs64ChunkSize = 36;
constexpr size_t kPlainFmtChunkSize = 24;
constexpr size_t kExtensibleFmtChunkSize = 48;
constexpr size_t kFactChunkSize = 12;
constexpr size_t kDataChunkStart = 8;

void put_tag(uint8_t* at, const char* tag) { std::memcpy(at, tag, 4); }

bool extensible(const ConvSettings& settings) {
  // One condition is enough: 24-bit samples need the extensible form at 48000 Hz too, and 16-bit
  // samples need it at 96000 Hz.
  return sample_bytes(settings.coding[kOutputSide]) > 2 ||
         settings.rate[kOutputSide] > 48000 ||
         settings.channels[kOutputSide] > 2;
}

bool has_fact(const ConvSettings& settings) {
  const SampleCoding coding = settings.coding[kOutputSide];
  // The test of extensible matches put_format_chunks, which returns before "fact" in the plain
  // form.
  return extensible(settings) &&
         (coding == kCodingFloat32 || coding == kCodingFloat64);
}

size_t format_chunks_size(const ConvSettings& settings) {
  if (!extensible(settings)) return kPlainFmtChunkSize;
  return kExtensibleFmtChunkSize + (has_fact(settings) ? kFactChunkSize : 0);
}

uint32_t header_channels(const ConvSettings& settings) {
  return static_cast<uint32_t>(channel_count(settings.channels[kOutputSide]));
}

// One and two channels are front centre, and front left and right.
uint32_t header_mask(const ConvSettings& settings) {
  const int channels = static_cast<int>(header_channels(settings));
  return channels > 2 ? settings.channel_mask[kOutputSide]
                      : default_channel_mask(channels);
}

// The builders divide by this to count frames, so the settings must give at least one channel.
uint32_t header_block_align(const ConvSettings& settings) {
  return static_cast<uint32_t>(
      frame_bytes(settings.coding[kOutputSide],
                  static_cast<int>(header_channels(settings))));
}

// The 16 bytes every "fmt " body starts with.
void put_format(uint8_t* at, const ConvSettings& settings, uint32_t tag) {
  const uint32_t channels = header_channels(settings);
  const uint32_t block_align = header_block_align(settings);
  // The rate code's numeric value is the rate in hertz.
  const uint32_t rate_hz = static_cast<uint32_t>(settings.rate[kOutputSide]);
  put_u16(at + 0, tag);
  put_u16(at + 2, channels);
  put_u32(at + 4, rate_hz);
  put_u32(at + 8, rate_hz * block_align);
  put_u16(at + 12, block_align);
  // Bits of the container, worked out from left to right: 24-bit stereo gives 6 / 2 * 8 = 24.
  put_u16(at + 14, block_align / channels * 8);
}

// The extensible body's last 24 bytes.
void put_extension(uint8_t* at, const ConvSettings& settings) {
  const SampleCoding coding = settings.coding[kOutputSide];
  const bool floats = coding == kCodingFloat32 || coding == kCodingFloat64;
  // The bytes that follow this field: 2 of valid bits, 4 of mask and 16 of GUID.
  put_u16(at + 0, 22);
  put_u16(at + 2, static_cast<uint32_t>(8 * sample_bytes(coding)));
  put_u32(at + 4, header_mask(settings));
  // The real coding goes here, as the tag at the start of the body only says extensible.
  put_u16(at + 8, floats ? kWavTagFloat : kWavTagPcm);
  std::memcpy(at + 10, kWavGuidTail, sizeof kWavGuidTail);
}

// "fmt " and, for float samples, "fact" with `frames`; returns where the
// next chunk starts.
uint8_t* put_format_chunks(uint8_t* at, const ConvSettings& settings,
                           uint32_t frames) {
  put_tag(at, "fmt ");
  if (!extensible(settings)) {
    put_u32(at + 4, 16);
    put_format(at + 8, settings, kWavTagPcm);
    return at + kPlainFmtChunkSize;
  }
  put_u32(at + 4, 40);
  put_format(at + 8, settings, kWavTagExtensible);
  // The extension follows the 8-byte chunk header and the 16 bytes of put_format.
  put_extension(at + 24, settings);
  at += kExtensibleFmtChunkSize;
  if (!has_fact(settings)) return at;
  put_tag(at, "fact");
  put_u32(at + 4, 4);
  put_u32(at + 8, frames);
  return at + kFactChunkSize;
}

size_t riff_header_size(const ConvSettings& settings) {
  return kRiffStart + format_chunks_size(settings) + kDataChunkStart;
}

}  // namespace

size_t wav_header_size(const ConvSettings& settings) {
  return riff_header_size(settings) +
         (settings.wav_layout == WavLayout::kRf64 ? kDs64ChunkSize : 0);
}

uint64_t wav_max_data_length(const ConvSettings& settings) {
  // The RIFF size leaves out the first 8 bytes of the file but counts the rest of the header: a
  // 44-byte header leaves 4294967295 - 36 = 4294967259.
  return 0xFFFFFFFFull - (riff_header_size(settings) - 8);
}

void build_wav_header(WavHeader& header, const ConvSettings& settings,
                      uint32_t data_length, uint32_t trailer) {
  uint8_t* h = header.bytes;
  header.size = riff_header_size(settings);
  // This value is a marker and not a length, so it goes unchanged into the RIFF, "fact" and "data"
  // sizes instead of being added to or divided.
  const bool streaming = data_length == kWavStreamingLength;
  put_tag(h + 0, "RIFF");
  // With a 44-byte header, 1000 data bytes and no trailer this is 1036.
  put_u32(h + 4, streaming ? kWavStreamingLength
                           : data_length + trailer +
                                 static_cast<uint32_t>(header.size) - 8);
  put_tag(h + 8, "WAVE");
  const uint32_t frames = streaming
                              ? kWavStreamingLength
                              : data_length / header_block_align(settings);
  uint8_t* at = put_format_chunks(h + kRiffStart, settings, frames);
  put_tag(at, "data");
  put_u32(at + 4, data_length);
}

void build_rf64_header(WavHeader& header, const ConvSettings& settings,
                       uint64_t data_length, uint64_t trailer) {
  uint8_t* h = header.bytes;
  // At most 12 + 36 + 48 + 12 + 8 = 116 bytes, for float samples, which header.bytes must hold.
  header.size = riff_header_size(settings) + kDs64ChunkSize;
  const uint64_t frames = data_length / header_block_align(settings);
  put_tag(h + 0, "RF64");
  // The 32-bit RIFF and data sizes hold only the marker; the true lengths are in ds64.
  put_u32(h + 4, kWavStreamingLength);
  put_tag(h + 8, "WAVE");
  put_tag(h + 12, "ds64");
  // Three 64-bit values and the 32-bit table count.
  put_u32(h + 16, 28);
  put_u64(h + 20, data_length + trailer + (header.size - 8));
  put_u64(h + 28, data_length);
  put_u64(h + 36, frames);
  put_u32(h + 44, 0);  // no table of chunk sizes
  // "fact" has only 32 bits, so a frame count that does not fit below the marker is replaced by
  // it, and ds64 keeps the full count.
  uint8_t* at = put_format_chunks(h + kRiffStart + kDs64ChunkSize, settings,
                                  frames < kWavStreamingLength
                                      ? static_cast<uint32_t>(frames)
                                      : kWavStreamingLength);
  put_tag(at, "data");
  put_u32(at + 4, kWavStreamingLength);
}

}  // namespace rpkt
