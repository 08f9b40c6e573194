// The band-limited stage: its length is the engine's, the steps around the
// filter are the engine's and in its order, its output is time-aligned,
// clipped rather than wrapped, and the same however the input is cut, down
// to a file converted by the binary. (The option letter is checked in
// e2e_band_limited_test.cpp, the filtering figures in
// band_limited_quality_test.py.)
#include "engine/band_limited.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "driver/buffer_size.h"
#include "driver/frame_carry.h"
#include "engine/frame_count.h"
#include "engine/select_converter.h"
#include "support/e2e_samples.h"
#include "support/run_binary.h"
#include "support/settings_builder.h"

namespace rpkt {
namespace {

using rpkt_test::SettingsBuilder;
using rpkt_test::SideFormat;

constexpr RateCode kRates[] = {16000, 22050, 24000, 32000, 44100, 48000};

class BandLimited : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!band_limited_available()) GTEST_SKIP() << "built without libsoxr";
  }
};

ConvSettings settings(const SideFormat& in, const SideFormat& out,
                      int16_t volume = kUnityVolume) {
  ConvSettings s = SettingsBuilder().in(in).out(out).volume(volume).build();
  s.band_limited = true;
  return s;
}

// The stage's whole stream for `input`, handed over in pieces of the sizes
// `cuts` gives in turn, then flushed; no call may yield more than the run's
// output buffer holds for a chunk.
std::string run_stage(const ConvSettings& s, const std::string& input,
                      const std::vector<size_t>& cuts) {
  EngineState state;
  open_band_limited(s, state.band_stage);
  EXPECT_NE(state.band_stage, nullptr);
  const ChunkConverter convert = select_chunk_converter(s);
  const size_t bound = output_buffer_size(s);
  std::vector<uint8_t> out(std::max(bound, 8 * input.size() + bound));
  const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
  FrameCarry carry;
  std::string stream;
  for (size_t at = 0, i = 0; at < input.size(); ++i) {
    const size_t n = std::min(cuts[i % cuts.size()], input.size() - at);
    const int32_t produced = convert_carried(
        convert, state, carry, bytes + at, static_cast<int32_t>(n), out.data());
    if (n <= static_cast<size_t>(kChunkSize)) {
      EXPECT_LE(static_cast<size_t>(produced), bound) << "at " << at;
    }
    stream.append(reinterpret_cast<const char*>(out.data()),
                  static_cast<size_t>(produced));
    at += n;
  }
  for (int32_t produced;
       (produced = convert.flush(convert, state, out.data())) > 0;) {
    EXPECT_LE(static_cast<size_t>(produced), bound);
    stream.append(reinterpret_cast<const char*>(out.data()),
                  static_cast<size_t>(produced));
  }
  close_band_limited(state.band_stage);
  return stream;
}

std::string run_stage(const ConvSettings& s, const std::string& input) {
  return run_stage(s, input, {static_cast<size_t>(kChunkSize)});
}

using rpkt_test::le16;

std::vector<int32_t> values_of(const std::string& le16_bytes) {
  std::vector<int32_t> values;
  for (size_t i = 0; i + 1 < le16_bytes.size(); i += 2) {
    const int32_t bits = static_cast<uint8_t>(le16_bytes[i]) |
                         static_cast<uint8_t>(le16_bytes[i + 1]) << 8;
    values.push_back(bits >= 0x8000 ? bits - 0x10000 : bits);
  }
  return values;
}

// Noise over the whole 16-bit range, with a tone in it.
std::vector<int32_t> signal(size_t samples, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int32_t> noise(-12000, 12000);
  std::vector<int32_t> values(samples);
  for (size_t i = 0; i < samples; ++i)
    values[i] = noise(random) + (i / 37 % 2 ? 18000 : -18000);
  return values;
}

TEST_F(BandLimited, WritesTheEnginesFrameCountForEveryRatePair) {
  for (RateCode in_rate : kRates) {
    for (RateCode out_rate : kRates) {
      if (in_rate == out_rate) continue;
      for (size_t frames : {0, 1, 2, 3, 1000, 20000}) {
        SCOPED_TRACE(std::to_string(in_rate) + " > " +
                     std::to_string(out_rate) + ", " + std::to_string(frames) +
                     " frames");
        const ConvSettings s =
            settings({kCoding16Low, 1, in_rate}, {kCoding16Low, 2, out_rate});
        const std::string out = run_stage(s, le16(signal(frames, 1)));
        EXPECT_EQ(out.size(), 4 * output_frames_for(frames, in_rate, out_rate));
      }
    }
  }
}

// Chunks of 16 KiB, one piece, and random cuts through frames (24-bit
// stereo frames are 6 bytes) give the same stream.
TEST_F(BandLimited, SameStreamHoweverTheInputIsCut) {
  const struct {
    const char* label;
    ConvSettings s;
  } cases[] = {
      {"16-bit stereo 44.1 > mono 22.05",
       settings({kCoding16High, 2, 44100}, {kCoding16High, 1, 22050})},
      {"24-bit stereo 48 > 44.1, volume",
       settings({kCoding24Low, 2, 48000}, {kCoding16Low, 2, 44100}, 300)},
      {"8-bit mono 16 > unsigned stereo 48",
       settings({kCoding8Bit, 1, 16000}, {kCoding8Bit, 2, 48000, kUnsigned})},
      {"a 24-bit run, stereo 96 > mono 44.1, volume",
       settings({kCoding24Low, 2, 96000}, {kCoding24Low, 1, 44100}, 300)},
      {"a float run, 44.1 > 8",
       settings({kCoding16Low, 2, 44100}, {kCodingFloat32, 2, 8000})},
  };
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> cut(1, 40000);
  const std::string input = le16(signal(150000, 2));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string chunked = run_stage(c.s, input);
    std::vector<size_t> cuts(64);
    for (size_t& n : cuts) n = cut(random);
    EXPECT_TRUE(run_stage(c.s, input, {input.size()}) == chunked);
    EXPECT_TRUE(run_stage(c.s, input, cuts) == chunked);
  }
}

// The binary's output file is the stage's stream for the file's samples
// fed in random cuts, the same on a second run, and as long as the
// engine's.
TEST_F(BandLimited, FileRunMatchesTheStageFedInAnyCuts) {
  const std::vector<int32_t> values = signal(120001, 5);
  const std::string be = rpkt_test::be16({values.begin(), values.end()});
  std::string samples24;  // 24-bit, low byte first; one 3-byte sample short
  for (int32_t v : values) samples24 += "\x5A" + le16({v});
  samples24.resize(samples24.size() - 3);
  const std::string wav24 = rpkt_test::riff(
      rpkt_test::chunk("fmt ", rpkt_test::fmt_body(1, 2, 48000, 24)) +
      rpkt_test::chunk("data", samples24));
  const struct {
    std::vector<std::string> args;
    std::string input, output;  // file names
    std::string bytes;          // the input file
    size_t input_start, output_start;
    ConvSettings s;
  } cases[] = {
      {{"-q", "A.S44", "B.M22"},
       "A.S44",
       "B.M22",
       be,
       0,
       0,
       settings({kCoding16High, 2, 44100}, {kCoding16High, 1, 22050})},
      {{"A.M22", "-q", "B.S44"},
       "A.M22",
       "B.S44",
       be,
       0,
       0,
       settings({kCoding16High, 1, 22050}, {kCoding16High, 2, 44100})},
      {{"-mf5q", "A.PC8", "-sf0", "B.WAV"},
       "A.PC8",
       "B.WAV",
       be,
       0,
       44,
       settings({kCoding8Bit, 1, 16000}, {kCoding8Bit, 2, 48000, kUnsigned})},
      {{"-qv300", "A.WAV", "-f1", "B.P16"},
       "A.WAV",
       "B.P16",
       wav24,
       44,
       0,
       settings({kCoding24Low, 2, 48000}, {kCoding16Low, 2, 44100}, 300)},
  };
  std::mt19937 random(9);
  std::uniform_int_distribution<size_t> cut(1, 30000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    rpkt_test::TempDir dir;
    rpkt_test::write_file(dir.file(c.input), c.bytes);
    ASSERT_EQ(rpkt_test::run_rpkt(c.args, dir.path()).status, 0);
    const std::string file = rpkt_test::read_file(dir.file(c.output));
    std::filesystem::remove(dir.file(c.output));
    ASSERT_EQ(rpkt_test::run_rpkt(c.args, dir.path()).status, 0);
    EXPECT_TRUE(rpkt_test::read_file(dir.file(c.output)) == file);

    std::vector<size_t> cuts(40);
    for (size_t& n : cuts) n = cut(random);
    const std::string samples = c.bytes.substr(c.input_start);
    EXPECT_TRUE(rpkt_test::same_bytes(file.substr(c.output_start),
                                      run_stage(c.s, samples, cuts)));
    const int32_t in_frame =
        sample_bytes(c.s.coding[kInputSide]) * c.s.channels[kInputSide];
    const int32_t out_frame =
        sample_bytes(c.s.coding[kOutputSide]) * c.s.channels[kOutputSide];
    EXPECT_EQ(file.size() - c.output_start,
              out_frame * output_frames_for(samples.size() / in_frame,
                                            c.s.rate[kInputSide],
                                            c.s.rate[kOutputSide]));
  }
}

// Each case gives the same input to two runs that must agree once the
// second one's output is mapped: decode, channels and volume come before
// the filter exactly as in the engine, the split and the encoding after it.
TEST_F(BandLimited, StepsAroundTheFilterAreTheEngines) {
  const std::vector<int32_t> left = signal(30000, 3);
  const std::vector<int32_t> right = signal(30000, 4);
  std::vector<int32_t> stereo;
  std::vector<int32_t> mixed;
  std::vector<int32_t> mixed_loud;  // mixed, then at volume 300, wrapping
  for (size_t i = 0; i < left.size(); ++i) {
    stereo.push_back(left[i]);
    stereo.push_back(right[i]);
    mixed.push_back((left[i] + right[i]) / 2);
    const int32_t loud = static_cast<uint16_t>(mixed.back() * 300 / 256);
    mixed_loud.push_back(loud >= 0x8000 ? loud - 0x10000 : loud);
  }
  const SideFormat mono44{kCoding16Low, 1, 44100};
  const SideFormat mono22{kCoding16Low, 1, 22050};

  // Stereo to mono mixes before the filter; the volume follows the mix.
  EXPECT_TRUE(
      run_stage(settings(mono44.with_channels(2), mono22), le16(stereo)) ==
      run_stage(settings(mono44, mono22), le16(mixed)));
  EXPECT_TRUE(
      run_stage(settings(mono44.with_channels(2), mono22, 300), le16(stereo)) ==
      run_stage(settings(mono44, mono22), le16(mixed_loud)));

  // Mono to stereo: both channels carry the mono result.
  const std::vector<int32_t> mono =
      values_of(run_stage(settings(mono22, mono44), le16(left)));
  const std::vector<int32_t> split = values_of(
      run_stage(settings(mono22, mono44.with_channels(2)), le16(left)));
  ASSERT_EQ(split.size(), 2 * mono.size());
  for (size_t i = 0; i < mono.size(); ++i) {
    ASSERT_EQ(split[2 * i], mono[i]) << i;
    ASSERT_EQ(split[2 * i + 1], mono[i]) << i;
  }

  // An 8-bit input is the high byte of a 16-bit one.
  std::string bytes8;
  std::vector<int32_t> high;
  for (int32_t v : left) {
    bytes8.push_back(static_cast<char>(v >> 8));
    high.push_back((v >> 8) * 256);
  }
  EXPECT_TRUE(
      run_stage(settings(mono44.with_coding(kCoding8Bit), mono22), bytes8) ==
      run_stage(settings(mono44, mono22), le16(high)));

  // An 8-bit output keeps the high byte; unsigned flips its top bit.
  const std::vector<int32_t> wide =
      values_of(run_stage(settings(mono22, mono44), le16(left)));
  const std::string narrow =
      run_stage(settings(mono22, mono44.with_coding(kCoding8Bit)), le16(left));
  const std::string flipped = run_stage(
      settings(mono22, mono44.with_coding(kCoding8Bit).with_sign(kUnsigned)),
      le16(left));
  ASSERT_EQ(narrow.size(), wide.size());
  ASSERT_EQ(flipped.size(), wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    ASSERT_EQ(static_cast<uint8_t>(narrow[i]),
              static_cast<uint8_t>(wide[i] >> 8))
        << i;
    ASSERT_EQ(static_cast<uint8_t>(flipped[i]),
              static_cast<uint8_t>((wide[i] >> 8) ^ 0x80))
        << i;
  }
}

// A click at input frame k peaks at output frame k * O / I.
TEST_F(BandLimited, OutputIsTimeAligned) {
  const struct {
    RateCode in, out;
    size_t click;
  } cases[] = {{44100, 22050, 3000},
               {16000, 48000, 1000},
               {44100, 48000, 44100},
               {48000, 32000, 24000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.in) + " > " + std::to_string(c.out));
    std::vector<int32_t> in(3 * c.click, 0);
    in[c.click] = 30000;
    const std::vector<int32_t> out = values_of(run_stage(
        settings({kCoding16Low, 1, c.in}, {kCoding16Low, 1, c.out}), le16(in)));
    const auto peak = std::max_element(
        out.begin(), out.end(),
        [](int32_t a, int32_t b) { return std::abs(a) < std::abs(b); });
    EXPECT_EQ(static_cast<size_t>(peak - out.begin()),
              c.click * static_cast<size_t>(c.out) / c.in);
  }
}

// Constants pass the filter as themselves once it has settled: each
// filtered value, a hair off the constant either way, is rounded to the
// nearest integer.
TEST_F(BandLimited, ConstantsComeOutAsThemselves) {
  for (int32_t level : {1000, -1000, 12345, -32768}) {
    SCOPED_TRACE(level);
    const std::vector<int32_t> out = values_of(
        run_stage(settings({kCoding16Low, 1, 44100}, {kCoding16Low, 1, 48000}),
                  le16(std::vector<int32_t>(44100, level))));
    ASSERT_EQ(out.size(), output_frames_for(44100, 44100, 48000));
    for (size_t i = 2000; i < out.size() - 2000; ++i)
      ASSERT_EQ(out[i], level) << i;
  }
}

// A full-scale square wave overshoots in the filter: the peaks are clipped
// to the 16-bit range, never wrapped to the other sign.
TEST_F(BandLimited, OvershootIsClippedNotWrapped) {
  std::vector<int32_t> square;
  for (int i = 0; i < 44100; ++i)
    square.push_back(i / 100 % 2 ? 32767 : -32768);
  const std::vector<int32_t> out = values_of(
      run_stage(settings({kCoding16Low, 1, 44100}, {kCoding16Low, 1, 22050}),
                le16(square)));
  int clipped = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t phase = i % 100;  // 100 output frames a period
    if (phase >= 5 && phase < 45) {
      ASSERT_LT(out[i], 0) << i;
    }
    if (phase >= 55 && phase < 95) {
      ASSERT_GT(out[i], 0) << i;
    }
    clipped += out[i] == 32767 || out[i] == -32768;
  }
  EXPECT_GT(clipped, 0);
}

}  // namespace
}  // namespace rpkt
