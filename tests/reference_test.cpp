// The reference converter on small hand-made streams: decoding, channel
// mixing, volume, the rate accumulator and its midpoints, and the stream's
// continuity across chunk cuts.
#include "engine/reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/frame_count.h"
#include "support/settings_builder.h"

namespace rpkt {
namespace {

using Bytes = std::vector<uint8_t>;

using rpkt_test::SettingsBuilder;
using rpkt_test::SideFormat;

// The plain format most tests start from. It is constexpr, so the with_ calls cannot change it and
// each one yields a separate format.
constexpr SideFormat kMono16 = {kCoding16Low, 1, 44100, kSigned};

// Room for the largest growth: 8-bit mono to 16-bit stereo at three times
// the rate, plus a few midpoints.
size_t out_room(size_t count) { return count * 12 + 64; }

// Converts `in` in one call, from a fresh state unless one is given.
Bytes convert(const ConvSettings& s, const Bytes& in,
              EngineState* state = nullptr) {
  // Used only when the caller passes no state. Tests that look at the accumulator or the previous
  // frame, or that feed a stream in pieces, pass their own.
  EngineState fresh;
  EngineState& st = state != nullptr ? *state : fresh;
  // The 64 spare bytes in out_room keep this buffer non-empty even when the input is empty.
  Bytes out(out_room(in.size()));
  // Both the count passed in and the result are in bytes, not frames. The result then trims the
  // buffer to what was written, so comparisons see no trailing zeros.
  int32_t n = convert_chunk(s, st, in.data(), static_cast<int32_t>(in.size()),
                            out.data());
  out.resize(static_cast<size_t>(n));
  return out;
}

// 16-bit values, low byte first.
Bytes pack16(const std::vector<int16_t>& values) {
  Bytes bytes;
  for (int16_t v : values) {
    // Going through the unsigned type makes the shift work on the two's complement bits: -2
    // becomes 0xFFFE and is stored as FE, FF.
    const uint16_t u = static_cast<uint16_t>(v);
    bytes.push_back(static_cast<uint8_t>(u));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  return bytes;
}

// The inverse of pack16. It fits only output written as 16-bit low byte first.
std::vector<int16_t> unpack16(const Bytes& bytes) {
  std::vector<int16_t> values;
  // Testing i + 1 avoids size() - 1, which would wrap on an empty vector, and leaves out an odd
  // last byte. The cast restores the sign: 34, 92 gives 0x9234, which is -28108.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    values.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
  return values;
}

// Packs and unpacks low byte first, so both sides of the settings must be kCoding16Low with values
// interleaved by channel.
std::vector<int16_t> convert16(const ConvSettings& s,
                               const std::vector<int16_t>& values) {
  return unpack16(convert(s, pack16(values)));
}

// The same seed gives the same bytes on each run, so a failure can be repeated.
Bytes random_bytes(size_t count, uint32_t seed) {
  std::mt19937 gen(seed);
  // The distribution is over int because the standard does not allow it over 8-bit types. Each
  // value is narrowed afterwards and fits, being at most 255.
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes bytes(count);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(gen));
  return bytes;
}

// How many output frames each of the first input frames yields, fed one
// frame per call so the state is carried between calls.
std::string frames_per_input_frame(RateCode in_rate, RateCode out_rate,
                                   int frames) {
  ConvSettings s = SettingsBuilder()
                       .in(kMono16.with_rate(in_rate))
                       .out(kMono16.with_rate(out_rate))
                       .build();
  EngineState state;
  std::string counts;
  for (int i = 0; i < frames; ++i) {
    // The sample value is just a wrapping counter. The tests using this helper look at the number
    // of frames, not at what they hold.
    const uint8_t frame[2] = {static_cast<uint8_t>(i), 0};
    uint8_t out[16];
    int32_t n = convert_chunk(s, state, frame, 2, out);
    // Two bytes make one mono 16-bit frame, so n / 2 is the frame count. It is kept as a single
    // digit, which works only up to nine frames per call; the largest rise used here, 16000 to
    // 48000, gives three.
    counts += static_cast<char>('0' + n / 2);
  }
  return counts;
}

TEST(EngineRate, FramesPerInputFrame) {
  struct Case {
    RateCode in, out;
    const char* counts;
  };
  // After n input frames the total is (n - 1) * out / in, rounded down, plus 1. For 16000 to 22050
  // the fourth frame brings it from 3 to 3 * 22050 / 16000 + 1 = 5, hence the first '2' in fourth
  // place. The first frame has nothing before it to interpolate from, so each string starts with
  // '1'.
  const Case cases[] = {
      {16000, 48000, "1333333333333333"}, {48000, 16000, "1001001001001001"},
      {16000, 22050, "1112112121121121"}, {48000, 44100, "1011111111111011"},
      {44100, 44100, "1111111111111111"}, {44100, 22050, "1010101010101010"},
      {22050, 44100, "1222222222222222"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in) + " -> " + std::to_string(c.out));
    EXPECT_EQ(frames_per_input_frame(c.in, c.out, 16), c.counts);
  }
}

// 44.1 kHz to 48 kHz adds its first midpoint with the 13th input frame, and
// after that one every 11 or 12 frames.
TEST(EngineRate, UpFrom44100To48000) {
  // Twelve steps of 48000 / 44100 come to 13.06, the first time the surplus reaches a whole frame,
  // which is why index 12 holds the first '2'. The surplus per step is 3900 / 44100, so the next
  // ones follow about 11.3 frames apart.
  const std::string counts = frames_per_input_frame(44100, 48000, 5000);
  ASSERT_EQ(counts.find('2'), 12u);
  EXPECT_EQ(counts.find_first_not_of("12"), std::string::npos);
  size_t last = 12;
  for (size_t at = counts.find('2', last + 1); at != std::string::npos;
       at = counts.find('2', at + 1)) {
    EXPECT_TRUE(at - last == 11 || at - last == 12) << "at frame " << at + 1;
    last = at;
  }
  // On average 48000 / 44100 output frames per input frame.
  size_t total = 0;
  for (char c : counts) total += static_cast<size_t>(c - '0');
  // The first frame gives one output and the other 4999 advance by the rate ratio: 239952000 /
  // 44100 is 5441 rounded down, so the total is 5442. Multiplying before dividing keeps the
  // fraction from being lost early.
  EXPECT_EQ(total, 4999u * 48000 / 44100 + 1);
}

TEST(EngineRate, EveryRatePairEmitsTheCountedFrames) {
  const RateCode rates[] = {16000, 22050, 24000, 32000, 44100, 48000};
  for (RateCode in : rates) {
    for (RateCode out : rates) {
      // The counts cover no input, a lone first frame, the first step between frames, a full
      // second at 44100 and an odd length.
      for (int frames : {0, 1, 2, 44100, 8193}) {
        SCOPED_TRACE(std::to_string(in) + " -> " + std::to_string(out) + ", " +
                     std::to_string(frames) + " frames");
        ConvSettings s = SettingsBuilder()
                             .in(kMono16.with_rate(in))
                             .out(kMono16.with_rate(out))
                             .build();
        EngineState state;
        Bytes produced = convert(s, Bytes(frames * 2, 0), &state);
        // Known before converting: what a stream's header announces.
        EXPECT_EQ(produced.size() / 2, output_frames_for(frames, in, out));
        // With no input the accumulator still has its starting value, so the bounds below apply
        // only once a frame has gone through.
        if (frames == 0) continue;
        // Between calls the accumulator stays in a window exactly `in` values wide, from out - in
        // up to but not including out. For 48000 to 16000 that is -32000 to 15999, so it may be
        // negative.
        EXPECT_LT(state.accumulator, out);
        EXPECT_GE(state.accumulator, out - in);
      }
    }
  }
}

TEST(EngineRate, Midpoints) {
  struct Case {
    RateCode in, out;
    std::vector<int16_t> values;
    std::vector<int16_t> expected;
  };
  // When several frames are inserted in one gap they all hold the same midpoint, not evenly spaced
  // steps: 0 to 300 at triple rate gives 150 twice. When the rate falls, frames are dropped
  // without averaging, so 48000 to 16000 keeps the first, fourth and seventh values as they are.
  const Case cases[] = {
      {22050, 44100, {100, 200, 300}, {100, 150, 200, 250, 300}},
      {16000, 48000, {0, 300}, {0, 150, 150, 300}},
      {44100, 22050, {10, 20, 30, 40}, {10, 30}},
      // Halves are truncated toward zero, not floored.
      {22050, 44100, {-1, -2}, {-1, -1, -2}},
      {48000, 16000, {10, 20, 30, 50, 60, 70, 90}, {10, 50, 90}},
      {22050, 44100, {-32768, 32767}, {-32768, 0, 32767}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in) + " -> " + std::to_string(c.out));
    ConvSettings s = SettingsBuilder()
                         .in(kMono16.with_rate(c.in))
                         .out(kMono16.with_rate(c.out))
                         .build();
    EXPECT_EQ(convert16(s, c.values), c.expected);
  }
}

// The left midpoint is (100 + 200) / 2 = 150. The right is (-100 - 301) / 2 = -200.5, truncated to
// -200. Opposite signs make any mix-up between the channels show.
TEST(EngineRate, StereoMidpointsPerChannel) {
  const SideFormat in = {kCoding16Low, 2, 22050, kSigned};
  const SideFormat out = {kCoding16Low, 2, 44100, kSigned};
  EXPECT_EQ(convert16(SettingsBuilder().in(in).out(out).build(),
                      {100, -100, 200, -301}),
            (std::vector<int16_t>{100, -100, 150, -200, 200, -301}));
}

// Only an emitted frame becomes the previous frame; dropped ones leave it.
TEST(EngineRate, DroppedFrameIsNotThePrevious) {
  // At a third of the rate only the first of these three frames is emitted, so the state must
  // still hold 10 and -10 rather than 30 and -30.
  const SideFormat in = {kCoding16Low, 2, 48000, kSigned};
  const SideFormat out = {kCoding16Low, 2, 16000, kSigned};
  EngineState state;
  convert(SettingsBuilder().in(in).out(out).build(),
          pack16({10, -10, 20, -20, 30, -30}), &state);
  EXPECT_EQ(state.prev[0], 10);
  EXPECT_EQ(state.prev[1], -10);
}

TEST(EngineDecode, EightBitInputs) {
  struct Case {
    uint8_t byte;
    SignMode sign;
    int16_t value;
  };
  // The byte becomes the high half of the 16-bit value and the low half is zero, so full scale is
  // 127 * 256 = 32512 rather than 32767. Unsigned input is first shifted by half its range, which
  // puts 0x80 at 0.
  const Case cases[] = {
      {0x80, kUnsigned, 0},     {0x00, kUnsigned, -32768},
      {0xFF, kUnsigned, 32512}, {0x80, kSigned, -32768},
      {0x7F, kSigned, 32512},   {0x01, kSigned, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    ConvSettings s = SettingsBuilder()
                         .in(kMono16.with_coding(kCoding8Bit).with_sign(c.sign))
                         .out(kMono16)
                         .build();
    // The braces build a vector with one element, the value itself; parentheses would take the
    // value as a length.
    EXPECT_EQ(unpack16(convert(s, {c.byte})), std::vector<int16_t>{c.value});
  }
}

TEST(EngineDecode, ByteOrderAndSign) {
  struct Case {
    SideFormat in;
    Bytes bytes;
    SideFormat out;
    Bytes expected;
  };
  const SideFormat high_signed = {kCoding16High, 1, 44100, kSigned};
  const SideFormat low_signed = {kCoding16Low, 1, 44100, kSigned};
  const SideFormat low_unsigned = {kCoding16Low, 1, 44100, kUnsigned};
  const SideFormat byte_signed = {kCoding8Bit, 1, 44100, kSigned};
  const SideFormat byte_unsigned = {kCoding8Bit, 1, 44100, kUnsigned};
  // Changing the sign mode flips the top bit of the sample, whichever byte holds it: 0x1234
  // becomes 0x9234, written low byte first as 34, 92. Going down to 8 bits keeps the high byte, so
  // 0x12FF gives 0x12 and not 0x13, and 0x92 when unsigned.
  const Case cases[] = {
      {high_signed, {0x12, 0x34}, low_signed, {0x34, 0x12}},
      {low_signed, {0x12, 0x34}, high_signed, {0x34, 0x12}},
      {high_signed, {0x12, 0x34}, high_signed, {0x12, 0x34}},
      {high_signed, {0x12, 0x34}, low_unsigned, {0x34, 0x92}},
      {low_unsigned, {0x00, 0x00}, high_signed, {0x80, 0x00}},
      // The low byte is dropped, with no rounding.
      {high_signed, {0x12, 0xFF}, byte_signed, {0x12}},
      {low_signed, {0xFF, 0x12}, byte_unsigned, {0x92}},
      {byte_signed, {0x12}, high_signed, {0x12, 0x00}},
      {byte_unsigned, {0x12}, byte_signed, {0x92}},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    EXPECT_EQ(convert(SettingsBuilder().in(c.in).out(c.out).build(), c.bytes),
              c.expected);
  }
}

TEST(EngineChannels, MixAndSplit) {
  const SideFormat stereo = {kCoding16Low, 2, 44100, kSigned};
  struct Case {
    SideFormat in;
    std::vector<int16_t> values;
    SideFormat out;
    std::vector<int16_t> expected;
  };
  // Two channels to one is their sum halved and truncated toward zero, so -3 and 0 give -1, where
  // flooring would give -2. The pair of -32768 sums to -65536, which 16 bits cannot hold.
  const Case cases[] = {
      {stereo, {-3, 0}, kMono16, {-1}},
      {stereo, {3, 0}, kMono16, {1}},
      {stereo, {-32768, -32768}, kMono16, {-32768}},  // summed in 32 bits
      {stereo, {32767, 32767}, kMono16, {32767}},
      {stereo, {100, -300}, kMono16, {-100}},
      {kMono16, {5, -7}, stereo, {5, 5, -7, -7}},
      {stereo, {1, 2, 3, 4}, stereo, {1, 2, 3, 4}},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    EXPECT_EQ(
        convert16(SettingsBuilder().in(c.in).out(c.out).build(), c.values),
        c.expected);
  }
}

// Any count: N channels to one are their average, the exact sum over N
// truncated toward zero; equal counts pass; one channel goes to each.
TEST(EngineChannels, CountsPastTwo) {
  const SideFormat mono = kMono16;
  struct Case {
    int in_channels;
    std::vector<int16_t> values;
    int out_channels;
    std::vector<int16_t> expected;
  };
  // The six-channel sum is -196607, and a sixth of it is -32767.83, so truncation gives -32767
  // where flooring would give -32768. Likewise 1 to 8 add up to 36, and 36 / 8 = 4.5 becomes 4.
  const Case cases[] = {
      {3, {1, 1, 0}, 1, {0}},
      {3, {-1, -1, 0}, 1, {0}},
      {3, {-2, -2, 0}, 1, {-1}},
      {4, {32767, 32767, 32767, 32767}, 1, {32767}},  // summed without a wrap
      {6, {-32768, -32768, -32768, -32768, -32768, -32767}, 1, {-32767}},
      {8, {1, 2, 3, 4, 5, 6, 7, 8}, 1, {4}},
      {6, {1, 2, 3, 4, 5, 6}, 6, {1, 2, 3, 4, 5, 6}},
      {1, {-9, 4}, 6, {-9, -9, -9, -9, -9, -9, 4, 4, 4, 4, 4, 4}},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    EXPECT_EQ(convert16(SettingsBuilder()
                            .in(mono.with_channels(c.in_channels))
                            .out(mono.with_channels(c.out_channels))
                            .build(),
                        c.values),
              c.expected);
  }
}

// At six channels the volume and the midpoints work channel by channel, and
// the previous frame keeps every channel.
TEST(EngineChannels, SixChannelRise) {
  // Each channel has its own values, and the last is negative, so a swapped or skipped channel
  // changes the result.
  const SideFormat in = {kCoding16Low, 6, 22050, kSigned};
  const SideFormat out = in.with_rate(44100);
  EngineState state;
  // Volume 128 halves the samples, giving 1 to 5 and -6, then 3 to 7 and -8. The middle row of the
  // expected values is their midpoint, channel by channel.
  const Bytes produced =
      convert(SettingsBuilder().in(in).out(out).volume(128).build(),
              pack16({2, 4, 6, 8, 10, -12, 6, 8, 10, 12, 14, -16}), &state);
  EXPECT_EQ(unpack16(produced), (std::vector<int16_t>{1, 2, 3, 4, 5, -6,  //
                                                      2, 3, 4, 5, 6, -7,  //
                                                      3, 4, 5, 6, 7, -8}));
  // The previous frame is kept after the volume is applied: 3 for the first channel, not the 6
  // that was read. The next midpoint then needs no further scaling.
  EXPECT_EQ(std::vector<int32_t>(state.prev, state.prev + 6),
            (std::vector<int32_t>{3, 4, 5, 6, 7, -8}));
}

TEST(EngineVolume, ScalesTruncatesAndWraps) {
  struct Case {
    int16_t volume;
    int16_t value;
    int16_t expected;
  };
  // The result is value * volume / 256, truncated toward zero and then cut to 16 bits without
  // clamping. 20000 at 512 is 40000, which wraps to -25536; 32767 at 257 is 32894 after
  // truncation, which wraps to -32642. At -256, -32768 becomes 32768 and wraps back to itself.
  const Case cases[] = {
      {0, 1000, 0},           {0, -32768, 0},       {128, 1000, 500},
      {128, -3, -1},          {64, 1000, 250},      {64, -3, 0},
      {512, 20000, -25536},   {512, -20000, 25536}, {-256, 1000, -1000},
      {-256, -32768, -32768}, {-128, 1000, -500},   {257, 32767, -32642},
      {256, -32768, -32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("volume " + std::to_string(c.volume) + " value " +
                 std::to_string(c.value));
    const SideFormat stereo = {kCoding16Low, 2, 44100, kSigned};
    // Both channels of a stereo frame are scaled.
    EXPECT_EQ(
        convert16(
            SettingsBuilder().in(stereo).out(stereo).volume(c.volume).build(),
            {c.value, c.value}),
        (std::vector<int16_t>{c.expected, c.expected}));
  }
}

TEST(EngineVolume, SilenceOnUnsignedEightBitIsMidScale) {
  const SideFormat in = {kCoding16High, 2, 44100, kSigned};
  const SideFormat out = {kCoding8Bit, 1, 48000, kUnsigned};
  // A volume of 0 turns any input into sample 0, which unsigned 8-bit output stores as 0x80.
  // Mixing and the rise in rate must not disturb that.
  Bytes produced = convert(SettingsBuilder().in(in).out(out).volume(0).build(),
                           random_bytes(4000, 7));
  // Needed because the comparison below takes its length from the result, so an empty result would
  // match.
  ASSERT_FALSE(produced.empty());
  EXPECT_EQ(produced, Bytes(produced.size(), 0x80));
}

TEST(Engine, UnsignedEightBitDoubledRate) {
  const SideFormat in = {kCoding8Bit, 1, 22050, kUnsigned};
  const SideFormat out = {kCoding8Bit, 1, 44100, kUnsigned};
  // Midpoints are taken at 16 bits before the low byte is dropped. Between 0x70 and 0xFF they are
  // (-4096 + 32512) / 2 = 14208, or 0x3780, stored as 0xB7. Between 0xFF and 0x00 the result is
  // -128, or 0xFF80, whose high byte 0xFF is stored as 0x7F.
  EXPECT_EQ(convert(SettingsBuilder().in(in).out(out).build(),
                    {0x80, 0x90, 0x70, 0xFF, 0x00}),
            (Bytes{0x80, 0x88, 0x90, 0x80, 0x70, 0xB7, 0xFF, 0x7F, 0x00}));
}

TEST(Engine, IdentityIsByteForByte) {
  for (SampleCoding coding : {kCoding8Bit, kCoding16Low, kCoding16High}) {
    for (int channels : {1, 2}) {
      for (SignMode sign : {kUnsigned, kSigned}) {
        for (RateCode rate : {16000, 44100, 48000}) {
          SCOPED_TRACE(std::to_string(coding) + "/" + std::to_string(channels) +
                       "/" + std::to_string(sign) + "/" + std::to_string(rate));
          const SideFormat f = {coding, channels, rate, sign};
          // 4096 is a multiple of each frame size used here (1, 2 and 4 bytes), so no incomplete
          // last frame is dropped and input and output can be equal in length.
          const Bytes in = random_bytes(4096, static_cast<uint32_t>(rate));
          EXPECT_EQ(convert(SettingsBuilder().in(f).out(f).build(), in), in);
        }
      }
    }
  }
}

TEST(Engine, EmptyChunkChangesNothing) {
  ConvSettings s =
      SettingsBuilder().in(kMono16.with_rate(22050)).out(kMono16).build();
  EngineState state;
  // Values unlike those of a used-up or cleared state, so that a reset on an empty chunk would be
  // noticed as well as an advance.
  state.accumulator = 1234;
  state.prev[0] = -5;
  uint8_t in[4] = {1, 2, 3, 4};
  // The fill pattern shows up any write to the output, even one that the returned count of 0 does
  // not admit to.
  uint8_t out[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(convert_chunk(s, state, in, 0, out), 0);
  EXPECT_EQ(state.accumulator, 1234);
  EXPECT_EQ(state.prev[0], -5);
  for (uint8_t b : out) EXPECT_EQ(b, 0xAA);
}

// The bytes past the count are never read: an incomplete last frame is
// dropped, whatever lies beyond it. The count is placed at the very end of
// a heap block, so a read past it also trips the address sanitizer.
TEST(Engine, IncompleteLastFrameIsDroppedUnread) {
  struct Case {
    SideFormat in;
    SideFormat out;
    size_t count;
    size_t whole;  // bytes in whole frames
  };
  const SideFormat mono16 = {kCoding16High, 1, 22050, kSigned};
  const SideFormat stereo16 = {kCoding16Low, 2, 22050, kUnsigned};
  const SideFormat stereo8 = {kCoding8Bit, 2, 22050, kUnsigned};
  const SideFormat out = {kCoding16Low, 2, 44100, kSigned};
  // The whole part is the count rounded down to the frame size: 11 bytes of 16-bit stereo hold two
  // frames of 4, so 8 are used. Where it is 0, the input is shorter than one frame and must yield
  // nothing.
  const Case cases[] = {
      {mono16, out, 1, 0},   {mono16, out, 7, 6},    {stereo16, out, 3, 0},
      {stereo16, out, 6, 4}, {stereo16, out, 11, 8}, {stereo8, out, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in.coding) + "/" +
                 std::to_string(c.in.channels) + " count " +
                 std::to_string(c.count));
    const ConvSettings s = SettingsBuilder().in(c.in).out(c.out).build();
    const Bytes data = random_bytes(c.count, static_cast<uint32_t>(c.count));

    EngineState whole_state;
    const Bytes whole(data.begin(),
                      data.begin() + static_cast<std::ptrdiff_t>(c.whole));
    // The yardstick for the runs below: the same data with the incomplete frame already cut off,
    // along with the state it leaves behind.
    const Bytes expected = convert(s, whole, &whole_state);

    for (uint8_t poison : {0x00, 0x7F, 0xFF}) {
      Bytes padded = data;
      // Eight extra bytes are enough to complete the largest frame here, 4 bytes, so a converter
      // that ignored the count would find data to convert.
      padded.resize(c.count + 8, poison);
      EngineState state;
      // Sized for the padding too, so that even a run which converted it would stay within the
      // buffer and fail on the comparison.
      Bytes got(out_room(padded.size()));
      int32_t n = convert_chunk(s, state, padded.data(),
                                static_cast<int32_t>(c.count), got.data());
      got.resize(static_cast<size_t>(n));
      EXPECT_EQ(got, expected) << "poison " << int{poison};
      // The state is compared as well, since a dropped frame that still moved the accumulator or
      // the previous frame would spoil only the next chunk.
      EXPECT_EQ(state.accumulator, whole_state.accumulator);
      EXPECT_EQ(state.prev[0], whole_state.prev[0]);
      EXPECT_EQ(state.prev[1], whole_state.prev[1]);
    }

    // A vector may own more memory than its size, while this array ends exactly at the count.
    auto exact = std::make_unique<uint8_t[]>(c.count);
    std::copy(data.begin(), data.end(), exact.get());
    EngineState state;
    Bytes got(out_room(c.count));
    int32_t n = convert_chunk(s, state, exact.get(),
                              static_cast<int32_t>(c.count), got.data());
    // The length is enough here because the bytes themselves were compared in the padded runs; the
    // purpose of this call is the read at the block's end.
    EXPECT_EQ(n, static_cast<int32_t>(expected.size()));
  }
}

// Converting in one call or cut into many chunks (at frame boundaries, as a
// file's 16 KB chunks always are) gives the same bytes.
TEST(Engine, ChunkCutsDoNotDisturbTheStream) {
  struct Case {
    SideFormat in;
    SideFormat out;
    int16_t volume;
  };
  // clang-format off
  const Case cases[] = {
      {{kCoding16High, 1, 44100, kSigned}, {kCoding16Low, 1, 48000, kSigned}, 256},
      {{kCoding16Low, 2, 48000, kSigned}, {kCoding8Bit, 1, 16000, kUnsigned}, 256},
      {{kCoding8Bit, 1, 16000, kUnsigned}, {kCoding16High, 2, 48000, kSigned}, 300},
      {{kCoding8Bit, 2, 22050, kSigned}, {kCoding8Bit, 2, 24000, kUnsigned}, -77},
      {{kCoding16High, 2, 32000, kSigned}, {kCoding16High, 1, 22050, kSigned}, 128},
  };
  // clang-format on
  std::mt19937 gen(2024);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    // The settings stay the same for the single call and for the pieces, so any difference comes
    // from the cuts alone.
    const ConvSettings s =
        SettingsBuilder().in(c.in).out(c.out).volume(c.volume).build();
    // Bytes per input frame: one or two per sample, times the channels. Cuts must fall on
    // multiples of it, because convert_chunk drops an incomplete last frame instead of holding it
    // for the next call.
    const size_t frame = static_cast<size_t>(
        (c.in.coding == kCoding8Bit ? 1 : 2) * c.in.channels);
    const Bytes in = random_bytes(frame * 3001, static_cast<uint32_t>(i));
    const Bytes whole = convert(s, in);

    for (int trial = 0; trial < 5; ++trial) {
      // Zero is a possible draw, so empty chunks can turn up in mid-stream. They leave `at` where
      // it is and the loop simply draws again.
      std::uniform_int_distribution<size_t> frames(0, 300);
      // One state serves all the pieces of a trial. A new one for each piece would restart the
      // accumulator and lose the previous frame, and with it the midpoint across the cut.
      EngineState state;
      Bytes pieces;
      for (size_t at = 0; at < in.size();) {
        // The last piece is cut to what remains. As the input is 3001 whole frames and each
        // earlier piece is whole frames too, that remainder is also a whole number of frames.
        const size_t take = std::min(frames(gen) * frame, in.size() - at);
        const Bytes part(in.begin() + static_cast<std::ptrdiff_t>(at),
                         in.begin() + static_cast<std::ptrdiff_t>(at + take));
        const Bytes out = convert(s, part, &state);
        pieces.insert(pieces.end(), out.begin(), out.end());
        at += take;
      }
      EXPECT_EQ(pieces, whole) << "trial " << trial;
    }
  }
}

}  // namespace
}  // namespace rpkt
