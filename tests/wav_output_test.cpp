// The headers a WAV output is given, first and final, in a real file: the
// layout follows from the length known before converting, RF64 past what a
// RIFF header holds, and the final header keeps the first one's layout.
// The plan then puts the samples after that header, with no RIFF limit on
// an RF64 output.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "driver/run_plan.h"
#include "formats/wav/wav_header.h"
#include "formats/wav/wav_side.h"
#include "platform/file.h"
#include "support/run_binary.h"

namespace rpkt {
namespace {

using rpkt_test::read_file;
using rpkt_test::TempDir;

uint64_t u32_at(const std::string& h, size_t at) {
  uint64_t v = 0;
  for (size_t i = 4; i-- > 0;) v = v << 8 | static_cast<uint8_t>(h[at + i]);
  return v;
}

uint64_t u64_at(const std::string& h, size_t at) {
  return u32_at(h, at) | u32_at(h, at + 4) << 32;
}

// An input of 16-bit stereo frames or of 8-bit mono ones, converted with
// no change of format: its sample bytes are the output's.
ConvSettings input_side(bool eight_bit) {
  ConvSettings s;
  s.coding[kInputSide] = eight_bit ? kCoding8Bit : kCoding16Low;
  s.channels[kInputSide] = eight_bit ? 1 : 2;
  s.rate[kInputSide] = 44100;
  s.sign[kInputSide] = eight_bit ? kUnsigned : kSigned;
  return s;
}

// The first header written to a fresh output at `path`: the whole file.
std::string first_header(ConvSettings& s, const OutputStart& start,
                         const std::string& path, const Tags& tags = Tags()) {
  File out;
  EXPECT_TRUE(file_open(out, path.c_str(), OpenMode::kWriteTruncate));
  resolve_wav_output(s, out, start, tags);
  EXPECT_TRUE(file_close(out));
  return read_file(path);
}

// The sizes of the header `h`, whichever its layout: RIFF size, data size
// and, for RF64, the frame count.
struct Sizes {
  uint64_t riff, data, frames;
  bool operator==(const Sizes& o) const {
    return riff == o.riff && data == o.data && frames == o.frames;
  }
};

Sizes sizes_of(const std::string& h) {
  if (h.compare(0, 4, "RF64") == 0) {
    EXPECT_EQ(u32_at(h, 4), 0xFFFFFFFFu);
    EXPECT_EQ(u32_at(h, 76), 0xFFFFFFFFu);
    return {u64_at(h, 20), u64_at(h, 28), u64_at(h, 36)};
  }
  return {u32_at(h, 4), u32_at(h, 40), 0};
}

bool is_rf64(const std::string& h) { return h.compare(0, 4, "RF64") == 0; }

// The "fmt " chunk, 24 bytes, of either layout.
std::string fmt_of(const std::string& h) {
  return h.substr(is_rf64(h) ? 48 : 12, 24);
}

TEST(WavOutput, LayoutFollowsTheLengthKnownBeforeConverting) {
  constexpr uint64_t kLimit = kWavMaxDataLength;  // 0xFFFFFFDB
  struct Case {
    const char* what;
    bool eight_bit;
    bool stream;
    uint64_t input_bytes;
    WavLayout layout;
    Sizes first;
  };
  const Case cases[] = {
      {"file, length unknown",
       false,
       false,
       kSizeUnknown,
       WavLayout::kRiff,
       {36, 0, 0}},
      {"file, small", false, false, 1000, WavLayout::kRiff, {36, 0, 0}},
      {"file, the last frame that fits",
       false,
       false,
       kLimit - 3,
       WavLayout::kRiff,
       {36, 0, 0}},
      {"file, one frame more",
       false,
       false,
       kLimit + 1,
       WavLayout::kRf64,
       {72, 0, 0}},
      {"stream, length unknown",
       false,
       true,
       kSizeUnknown,
       WavLayout::kRiff,
       {0xFFFFFFFF, 0xFFFFFFFF, 0}},
      {"stream, the last frame that fits",
       false,
       true,
       kLimit - 3,
       WavLayout::kRiff,
       {kLimit + 33, kLimit - 3, 0}},
      {"stream, one frame more",
       false,
       true,
       kLimit + 1,
       WavLayout::kRf64,
       {kLimit + 73, kLimit + 1, (kLimit + 1) / 4}},
      // All ones is an exact length here, not the streaming sizes.
      {"stream, 0xFFFFFFFF bytes",
       true,
       true,
       0xFFFFFFFF,
       WavLayout::kRf64,
       {0xFFFFFFFFull + 72, 0xFFFFFFFF, 0xFFFFFFFF}},
      {"stream, 6 GiB",
       false,
       true,
       6ull << 30,
       WavLayout::kRf64,
       {(6ull << 30) + 72, 6ull << 30, (6ull << 30) / 4}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConvSettings s = input_side(c.eight_bit);
    const std::string h =
        first_header(s, {c.stream, c.input_bytes}, dir.file("OUT.WAV"));
    EXPECT_EQ(s.wav_layout, c.layout);
    ASSERT_EQ(h.size(), wav_header_size(c.layout));
    EXPECT_EQ(h.substr(0, 4), c.layout == WavLayout::kRf64 ? "RF64" : "RIFF");
    EXPECT_TRUE(sizes_of(h) == c.first);
  }
}

// The LIST chunk after the samples is counted in the first header of a
// stream of known length: in the RIFF size, or in ds64's when samples that
// fit a RIFF header would pass it with the LIST chunk. A stream of unknown
// length gets none. 8-bit mono samples, so that a length may be odd.
TEST(WavOutput, TagsAreCountedInTheFirstHeader) {
  Tags tags;
  tags.fields = {{"TITLE", "Take"}};  // LIST, 4 + 4 + INFO, INAM 8 + 6
  constexpr uint64_t kList = 8 + 4 + 8 + 6;
  constexpr uint64_t kLimit = kWavMaxDataLength;
  struct Case {
    const char* what;
    uint64_t input_bytes;
    WavLayout layout;
    Sizes first;
  };
  const Case cases[] = {
      {"odd length: a pad byte before LIST",
       1001,
       WavLayout::kRiff,
       {36 + 1001 + 1 + kList, 1001, 0}},
      // kLimit is odd: one byte more is odd, and takes a pad byte too.
      {"the most that fits with LIST",
       kLimit - kList - 1,
       WavLayout::kRiff,
       {36 + kLimit - 1, kLimit - kList - 1, 0}},
      {"one byte more",
       kLimit - kList,
       WavLayout::kRf64,
       {72 + kLimit + 1, kLimit - kList, kLimit - kList}},
      {"length unknown",
       kSizeUnknown,
       WavLayout::kRiff,
       {0xFFFFFFFF, 0xFFFFFFFF, 0}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConvSettings s = input_side(true);
    const std::string h =
        first_header(s, {true, c.input_bytes}, dir.file("OUT.WAV"), tags);
    EXPECT_EQ(s.wav_layout, c.layout);
    EXPECT_TRUE(sizes_of(h) == c.first)
        << sizes_of(h).riff << " " << sizes_of(h).data;
  }
}

// The final header of an RF64 output stays RF64 whatever the total, a run
// stopped early included, so that the samples stay where they were put.
TEST(WavOutput, FinalHeaderKeepsTheLayout) {
  const uint64_t known = kWavMaxDataLength + 1;
  struct Case {
    OutputStart start;
    uint64_t total;
    Sizes final_sizes;
  };
  const Case cases[] = {
      {{false, known}, known, {known + 72, known, known / 4}},
      {{false, known}, 4096, {4096 + 72, 4096, 1024}},
      {{false, 1000}, 1000, {1036, 1000, 0}},
      {{false, kSizeUnknown}, 8, {44, 8, 0}},
  };
  TempDir dir;
  const std::string path = dir.file("OUT.WAV");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    ConvSettings s = input_side(false);
    const std::string first = first_header(s, c.start, path);
    File out;
    // The samples the header's data size stands for are not written: the
    // header is rewritten in place, at the start.
    ASSERT_TRUE(file_open(out, path.c_str(), OpenMode::kWriteTruncate));
    ASSERT_TRUE(file_write_all(out, first.data(), first.size()));
    ASSERT_TRUE(file_write_all(out, "tail", 4));
    finish_wav_output(s, out, c.total, Tags(), OutputStart());
    ASSERT_TRUE(file_close(out));
    const std::string h = read_file(path);
    ASSERT_EQ(h.size(), first.size() + 4);
    EXPECT_EQ(h.substr(0, 4), first.substr(0, 4));
    EXPECT_EQ(fmt_of(h), fmt_of(first));
    EXPECT_TRUE(sizes_of(h) == c.final_sizes);
    EXPECT_EQ(h.substr(first.size()), "tail");
  }
}

TEST(WavOutput, PlanPutsTheSamplesAfterTheLayoutsHeader) {
  TempDir dir;
  for (const WavLayout layout : {WavLayout::kRiff, WavLayout::kRf64}) {
    ConvSettings s = input_side(false);
    const uint64_t bytes =
        layout == WavLayout::kRf64 ? kWavMaxDataLength + 1 : 1000;
    first_header(s, {false, bytes}, dir.file("OUT.WAV"));
    ASSERT_EQ(s.wav_layout, layout);
    File out;
    ASSERT_TRUE(file_open(out, dir.file("OUT.WAV").c_str(), OpenMode::kRead));
    InputExtent extent;
    extent.bytes = bytes;
    extent.regular = true;
    const RunPlan plan = plan_run(s, extent, out, kFormatWAV, {false, bytes});
    EXPECT_EQ(plan.output_start, wav_header_size(layout));
    EXPECT_EQ(plan.max_total,
              layout == WavLayout::kRf64 ? UINT64_MAX : kWavMaxDataLength);
    EXPECT_TRUE(file_close(out));
  }
}

}  // namespace
}  // namespace rpkt
