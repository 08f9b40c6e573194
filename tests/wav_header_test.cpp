// The WAV output headers, RIFF's and RF64's, with the 16-byte or the
// extensible fmt: built field by field from the output side, and read back
// as a WAV input is read.
#include "formats/wav/wav_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "formats/wav/wav_chunks.h"
#include "formats/wav/wav_format.h"

namespace rpkt {
namespace {

// Reads two bytes, low byte first, as WAV stores its numbers. The result is 32 bits wide so that
// u32_at can shift it up by 16 without running into a sign bit. The caller keeps at + 1 inside the
// header.
uint32_t u16_at(const WavHeader& h, size_t at) {
  return static_cast<uint32_t>(h.bytes[at]) |
         static_cast<uint32_t>(h.bytes[at + 1]) << 8;
}

// Joins two 16-bit halves, the low one first: 2C 01 00 00 reads as 0x012C, or 300.
uint32_t u32_at(const WavHeader& h, size_t at) {
  return u16_at(h, at) | u16_at(h, at + 2) << 16;
}

// The length is given because a chunk id has no terminating zero in the header; the space that
// ends "fmt " is kept and must be in the text compared with it.
std::string tag_at(const WavHeader& h, size_t at) {
  return std::string(reinterpret_cast<const char*>(h.bytes + at), 4);
}

// Sets the output side alone and leaves the rest of the settings at their defaults. The sign
// follows the coding: 8-bit WAV samples are unsigned, wider ones signed.
ConvSettings output_side(SampleCoding coding, int channels, RateCode rate) {
  ConvSettings s;
  s.coding[kOutputSide] = coding;
  s.channels[kOutputSide] = channels;
  s.rate[kOutputSide] = rate;
  s.sign[kOutputSide] = coding == kCoding8Bit ? kUnsigned : kSigned;
  return s;
}

TEST(BuildWavHeader, StereoSixteenBitBytes) {
  const uint8_t expected[kWavHeaderSize] = {
      'R',  'I',  'F',  'F',  0x2C, 0x01, 0x00, 0x00,  // 264 + 36
      'W',  'A',  'V',  'E',  'f',  'm',  't',  ' ',
      0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00,  // 16, PCM, 2 channels
      0x44, 0xAC, 0x00, 0x00, 0x10, 0xB1, 0x02, 0x00,  // 44100, 176400
      0x04, 0x00, 0x10, 0x00, 'd',  'a',  't',  'a',   // align 4, 16 bits
      0x08, 0x01, 0x00, 0x00,                          // 264 bytes
  };
  WavHeader header;
  // Filler that differs from the expected bytes, so that a byte the builder leaves unwritten fails
  // the comparison instead of matching by chance.
  std::memset(header.bytes, 0xEE, sizeof header.bytes);
  build_wav_header(header, output_side(kCoding16Low, 2, 44100), 264);
  EXPECT_EQ(0, std::memcmp(header.bytes, expected, kWavHeaderSize));
}

// The first four members go into the builder; the others are what the fmt fields must then hold.
// want_align is the bytes of one frame, channels times bits / 8.
struct BuildCase {
  SampleCoding coding;
  int channels;
  RateCode rate;
  uint32_t data_length;
  uint32_t want_channels;
  uint32_t want_hz;
  uint32_t want_align;
  uint32_t want_bits;
};

const BuildCase kBuildCases[] = {
    {kCoding16Low, 2, 44100, 1000, 2, 44100, 4, 16},
    {kCoding8Bit, 1, 48000, 0, 1, 48000, 1, 8},
    {kCoding8Bit, 2, 16000, 7, 2, 16000, 2, 8},
    {kCoding16Low, 1, 24000, 1, 1, 24000, 2, 16},
    {kCoding16High, 1, 32000, 2, 1, 32000, 2, 16},
    {kCoding16Low, 1, 22050, 3, 1, 22050, 2, 16},
    // Any rate up to 48 kHz, as it is.
    {kCoding16Low, 2, 11025, 4, 2, 11025, 4, 16},
    {kCoding8Bit, 1, 8000, 4, 1, 8000, 1, 8},
    // A count not yet set is one channel.
    {kCoding8Bit, 0, 44100, 5, 1, 44100, 1, 8},
    {kCoding16Low, 2, 48000, 0xFFFFFFDBu, 2, 48000, 4, 16},
};

TEST(BuildWavHeader, Fields) {
  for (const BuildCase& c : kBuildCases) {
    SCOPED_TRACE(std::to_string(c.coding) + "/" + std::to_string(c.channels) +
                 "/" + std::to_string(c.rate));
    WavHeader h;
    build_wav_header(h, output_side(c.coding, c.channels, c.rate),
                     c.data_length);
    EXPECT_EQ(tag_at(h, 0), "RIFF");
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header adds 36. No pad byte
    // is counted for an odd length: 7 bytes give 43.
    EXPECT_EQ(u32_at(h, 4), c.data_length + 36);
    EXPECT_EQ(tag_at(h, 8), "WAVE");
    EXPECT_EQ(tag_at(h, 12), "fmt ");
    EXPECT_EQ(u32_at(h, 16), 16u);
    EXPECT_EQ(u16_at(h, 20), 1u);
    EXPECT_EQ(u16_at(h, 22), c.want_channels);
    EXPECT_EQ(u32_at(h, 24), c.want_hz);
    EXPECT_EQ(u32_at(h, 28), c.want_hz * c.want_align);
    EXPECT_EQ(u16_at(h, 32), c.want_align);
    EXPECT_EQ(u16_at(h, 34), c.want_bits);
    EXPECT_EQ(tag_at(h, 36), "data");
    EXPECT_EQ(u32_at(h, 40), c.data_length);
  }
}

TEST(BuildRf64Header, StereoSixteenBitBytes) {
  // 0x1'0000'0010 sample bytes of 16-bit stereo at 44.1 kHz.
  const uint8_t expected[kRf64HeaderSize] = {
      'R',  'F',  '6',  '4',  0xFF, 0xFF, 0xFF, 0xFF,  // no RIFF size here
      'W',  'A',  'V',  'E',  'd',  's',  '6',  '4',
      0x1C, 0x00, 0x00, 0x00,                          // 28
      0x58, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // RIFF size: + 72
      0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // data size
      0x04, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00,  // frames: / 4
      0x00, 0x00, 0x00, 0x00,                          // table length
      'f',  'm',  't',  ' ',  0x10, 0x00, 0x00, 0x00,
      0x01, 0x00, 0x02, 0x00, 0x44, 0xAC, 0x00, 0x00,  // PCM, 2, 44100
      0x10, 0xB1, 0x02, 0x00, 0x04, 0x00, 0x10, 0x00,  // 176400, 4, 16 bits
      'd',  'a',  't',  'a',  0xFF, 0xFF, 0xFF, 0xFF,  // size in ds64
  };
  WavHeader header;
  std::memset(header.bytes, 0xEE, sizeof header.bytes);
  build_rf64_header(header, output_side(kCoding16Low, 2, 44100),
                    0x100000010ull);
  // Checked before the bytes, because the comparison below assumes a header of exactly this
  // length.
  ASSERT_EQ(header.size, kRf64HeaderSize);
  EXPECT_EQ(0, std::memcmp(header.bytes, expected, kRf64HeaderSize));
}

// Wider than 16 bits, faster than 48 kHz or more than two channels: the
// 40-byte extensible fmt, and for floats a fact chunk with the frame count.
// One and two channels have the masks of mono and stereo whatever the side
// holds; more have the side's own, 0 included.
TEST(BuildWavHeader, ExtensibleForm) {
  struct Case {
    SampleCoding coding;
    int channels;
    RateCode rate;
    size_t size;
    uint32_t side_mask, mask, subformat, bits;
  };
  const Case cases[] = {
      {kCoding24Low, 2, 44100, 68, 0x60F, 3, 1, 24},
      {kCoding32Low, 1, 8000, 68, 0, 4, 1, 32},
      {kCoding16Low, 2, 96000, 68, 0, 3, 1, 16},
      {kCodingFloat32, 1, 44100, 80, 0, 4, 3, 32},
      {kCodingFloat64, 2, 192000, 80, 0, 3, 3, 64},
      {kCoding16Low, 6, 44100, 68, 0x60F, 0x60F, 1, 16},
      {kCoding8Bit, 3, 8000, 68, 0x7, 0x7, 1, 8},
      {kCoding24Low, 8, 48000, 68, 0x63F, 0x63F, 1, 24},
      {kCoding16Low, 4, 44100, 68, 0, 0, 1, 16},
      {kCodingFloat32, 5, 96000, 80, 0x3F0, 0x3F0, 3, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coding) + "/" + std::to_string(c.channels) +
                 "/" + std::to_string(c.rate));
    ConvSettings s = output_side(c.coding, c.channels, c.rate);
    s.channel_mask[kOutputSide] = c.side_mask;
    const uint32_t align = static_cast<uint32_t>(c.channels) * c.bits / 8;
    const uint32_t data = 10 * align;
    WavHeader h;
    build_wav_header(h, s, data);
    ASSERT_EQ(h.size, c.size);
    EXPECT_EQ(wav_header_size(s), c.size);
    EXPECT_EQ(u32_at(h, 4), data + c.size - 8);
    EXPECT_EQ(u32_at(h, 16), 40u);
    EXPECT_EQ(u16_at(h, 20), 0xFFFEu);
    EXPECT_EQ(u32_at(h, 28), static_cast<uint32_t>(c.rate) * align);
    EXPECT_EQ(u16_at(h, 22), static_cast<uint32_t>(c.channels));
    EXPECT_EQ(u16_at(h, 32), align);
    EXPECT_EQ(u16_at(h, 34), c.bits);
    EXPECT_EQ(u16_at(h, 36), 22u);
    EXPECT_EQ(u16_at(h, 38), c.bits);  // valid bits
    EXPECT_EQ(u32_at(h, 40), c.mask);
    EXPECT_EQ(u16_at(h, 44), c.subformat);
    if (c.size == 80) {
      EXPECT_EQ(tag_at(h, 60), "fact");
      EXPECT_EQ(u32_at(h, 64), 4u);
      EXPECT_EQ(u32_at(h, 68), 10u);
    }
    EXPECT_EQ(tag_at(h, c.size - 8), "data");
    EXPECT_EQ(u32_at(h, c.size - 4), data);
    EXPECT_EQ(wav_max_data_length(s), 0xFFFFFFFFull - (c.size - 8));
  }
}

// A reader over a string that is used up from the front, so what is left in it afterwards is
// exactly what the walk did not read. A request past the end gets the bytes there are, then 0.
int64_t read_memory(void* context, uint8_t* into, size_t count) {
  auto* rest = static_cast<std::string*>(context);
  const size_t n = count < rest->size() ? count : rest->size();
  std::memcpy(into, rest->data(), n);
  rest->erase(0, n);
  return static_cast<int64_t>(n);
}

// Every header rpkt writes, in either layout, is read back by the walk that
// reads WAV inputs as the side it was written from, with its data length
// and its data right after it.
TEST(WavHeader, WrittenHeadersReadBack) {
  for (RateCode rate : {8000, 22050, 44100, 48000, 96000, 384000}) {
    for (int channels : {1, 2, 3, 6, 8}) {
      for (SampleCoding coding :
           {kCoding8Bit, kCoding16Low, kCoding24Low, kCoding32Low,
            kCodingFloat32, kCodingFloat64}) {
        for (WavLayout layout : {WavLayout::kRiff, WavLayout::kRf64}) {
          ConvSettings side = output_side(coding, channels, rate);
          // A mask of no count's default, for the counts that carry one.
          side.channel_mask[kOutputSide] = 0x2C0 + channels;
          WavHeader h;
          if (layout == WavLayout::kRiff)
            build_wav_header(h, side, 100);
          else
            build_rf64_header(h, side, 0x123456789ull);
          std::string file(reinterpret_cast<const char*>(h.bytes), h.size);
          file += "sample bytes";
          const WavChunks chunks = walk_wav_chunks({&read_memory, &file});
          ASSERT_EQ(chunks.result, WavWalk::kFound);
          EXPECT_EQ(chunks.data_length,
                    layout == WavLayout::kRiff ? 100u : 0x123456789ull);
          EXPECT_EQ(file, "sample bytes");
          const WavStream got = read_wav_format(chunks.format, chunks.order);
          EXPECT_EQ(got.coding, coding);
          EXPECT_EQ(got.channels, channels);
          EXPECT_EQ(got.rate, rate);
          if (channels > 2) {
            EXPECT_EQ(got.channel_mask, side.channel_mask[kOutputSide]);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace rpkt
