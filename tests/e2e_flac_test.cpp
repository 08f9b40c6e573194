// FLAC inputs and outputs through the built binary, on files made in the
// test by libFLAC's own encoder: every width narrowed and reported, a
// stream without a total, damaged files that keep the whole frames before
// the damage, refusals before any output exists, and FLAC outputs that
// cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e_samples.h"
#include "support/flac_files.h"
#include "support/run_binary.h"

namespace rpkt_test {
namespace {

const char* const kReadFailed = "入力ファイルを読み込めません\n";
const char* const kWriteFailed = "出力ファイルに書き込めません\n";

// The ".P16" bytes rpkt must write for `samples` of `bits` bits.
std::string p16_of(const std::vector<int32_t>& samples, int bits) {
  std::vector<int> values;
  for (int32_t s : samples) values.push_back(narrowed(s, bits));
  return le16(values);
}

// What the input side reads: the whole bytes that hold a sample.
size_t read_bytes(size_t samples, int bits) {
  return samples * static_cast<size_t>((bits + 7) / 8);
}

struct WidthCase {
  int bits;
  int channels;
  uint32_t rate_hz;
  bool seekable;
};

TEST(E2eFlac, EveryWidthIsNarrowedAndReported) {
  // clang-format off
  const WidthCase cases[] = {
      {4, 1, 16000, true},   {8, 2, 22050, true},  {12, 1, 24000, true},
      {16, 2, 44100, true},  {20, 1, 32000, true}, {24, 2, 48000, true},
      {32, 2, 44100, true},
      // A stream's STREAMINFO has no total: it is read to its end.
      {16, 1, 22050, false}, {24, 2, 44100, false},
  };
  // clang-format on
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, seekable " +
                 std::to_string(c.seekable));
    FlacShape shape;
    shape.channels = c.channels;
    shape.rate_hz = c.rate_hz;
    shape.bits = c.bits;
    shape.seekable = c.seekable;
    // Two whole frames of 4096 and a short one, past two chunks of input.
    shape.blocksize = 4096;
    const std::vector<int32_t> samples =
        flac_samples(static_cast<size_t>(c.channels) * 9000, c.bits);
    TempDir dir;
    write_file(dir.file("IN.flac"), make_flac(shape, samples).bytes);
    RunResult r = run_rpkt({"IN.flac", "OUT.P16"}, dir.path());
    const bool stereo = c.channels == 2;
    const int hz = static_cast<int>(c.rate_hz);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, run_output("IN.flac", {c.bits, stereo, hz, false},
                                "OUT.P16", {16, stereo, hz, false},
                                read_bytes(samples.size(), c.bits)));
    EXPECT_TRUE(
        same_bytes(read_file(dir.file("OUT.P16")), p16_of(samples, c.bits)));
  }
}

struct Damage {
  const char* label;
  bool flip;     // a byte flipped, else the file cut
  size_t frame;  // the frame damaged, or the first one cut away
  size_t into;   // bytes into that frame; for a flip, its middle
};

TEST(E2eFlac, DamagedFilesKeepTheWholeFramesBeforeTheDamage) {
  FlacShape shape;
  const std::vector<int32_t> samples = flac_samples(2 * 1024 * 20, 16);
  const FlacFile good = make_flac(shape, samples);
  ASSERT_EQ(good.frame_offsets.size(), 20u);
  const Damage cases[] = {
      {"a byte flipped inside a frame", true, 7, 0},
      {"cut inside a frame", false, 12, 10},
      {"cut at a frame boundary", false, 12, 0},
      {"cut after the first frame's header", false, 0, 6},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.label);
    const size_t start = good.frame_offsets[c.frame];
    std::string file = good.bytes;
    if (c.flip) {
      const size_t end = good.frame_offsets[c.frame + 1];
      file[(start + end) / 2] ^= 0x10;
    } else {
      file.resize(start + c.into);
    }
    TempDir dir;
    write_file(dir.file("IN.flac"), file);
    RunResult r = run_rpkt({"IN.flac", "OUT.P16"}, dir.path());
    const std::vector<int32_t> kept(samples.begin(),
                                    samples.begin() + c.frame * 2 * 1024);
    const Side side{16, true, 44100, false};
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, report(true, "IN.flac", side) +
                         report(false, "OUT.P16", side) +
                         std::string(kept.size() * 2 / 16384 + 1, '*') +
                         sjis(kReadFailed));
    EXPECT_TRUE(same_bytes(read_file(dir.file("OUT.P16")), p16_of(kept, 16)));
  }
}

// Three to eight channels, 16 and 24 bits, from FLAC to WAV and back: every
// sample in its place, the WAV's mask the one FLAC gives the count, and the
// FLAC made of that WAV of the same count and samples.
TEST(E2eFlac, ManyChannelsGoToWavAndBack) {
  const uint32_t masks[] = {0x7, 0x33, 0x607, 0x60F, 0x70F, 0x63F};
  for (int channels = 3; channels <= 8; ++channels) {
    for (int bits : {16, 24}) {
      SCOPED_TRACE(std::to_string(channels) + "ch, " + std::to_string(bits));
      FlacShape shape;
      shape.channels = channels;
      shape.bits = bits;
      const std::vector<int32_t> samples =
          flac_samples(static_cast<size_t>(channels) * 3000, bits);
      TempDir dir;
      write_file(dir.file("IN.flac"), make_flac(shape, samples).bytes);
      ASSERT_EQ(run_rpkt({"IN.flac", "OUT.WAV"}, dir.path()).status, 0);
      const std::string wav = read_file(dir.file("OUT.WAV"));
      ASSERT_EQ(wav.size(), 68 + samples.size() * bits / 8);
      EXPECT_EQ(wav[22], channels);
      std::string mask;
      put_le(mask, masks[channels - 3], 4);
      EXPECT_EQ(wav.substr(40, 4), mask);
      std::string data;
      for (int32_t v : samples)
        put_le(data, static_cast<uint32_t>(v), bits / 8);
      EXPECT_TRUE(same_bytes(wav.substr(68), data));

      ASSERT_EQ(run_rpkt({"OUT.WAV", "BACK.flac"}, dir.path()).status, 0);
      const DecodedFlac back = decode_flac(read_file(dir.file("BACK.flac")));
      EXPECT_TRUE(back.ok);
      EXPECT_EQ(back.channels, channels);
      EXPECT_EQ(back.bits, bits);
      EXPECT_EQ(back.samples, samples);
    }
  }
}

struct Refusal {
  const char* label;
  std::string file;
  const char* message;
};

TEST(E2eFlac, RefusedBeforeAnyOutputExists) {
  const auto made = [](int channels, uint32_t rate_hz) {
    FlacShape shape;
    shape.channels = channels;
    shape.rate_hz = rate_hz;
    return make_flac(shape,
                     flac_samples(static_cast<size_t>(channels) * 3000, 16))
        .bytes;
  };
  const char* const kHeader = "FLACファイルのヘッダー読み込み失敗\n";
  const char* const kRate = "FLACのサンプリングレートが対応外です\n";
  std::string garbage = "fLaC";
  for (int i = 0; i < 300; ++i) garbage.push_back(static_cast<char>(i * 37));
  const std::vector<Refusal> cases = {
      {"999 Hz", made(2, 999), kRate},
      {"384,001 Hz", made(1, 384001), kRate},
      {"fLaC and garbage", garbage, kHeader},
      {"fLaC alone", "fLaC", kHeader},
      {"an empty file", "", kHeader},
      {"STREAMINFO cut short", made(2, 44100).substr(0, 20), kHeader},
      {"RIFF that is no WAVE", "RIFF\x10\0\0\0AVI LIST\0\0\0\0", kHeader},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    write_file(dir.file("IN.FLA"), c.file);
    RunResult r = run_rpkt({"IN.FLA", "OUT.P16"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, sjis(c.message));
    EXPECT_FALSE(file_exists(dir.file("OUT.P16")));
  }
}

TEST(E2eFlac, OutputThatCannotBeWrittenFails) {
  // 10,000 stereo frames: the last, short FLAC frame is written only when
  // the stream is finished.
  std::vector<int> values;
  for (int i = 0; i < 20000; ++i) values.push_back(i * 7919 % 65536 - 32768);
  const std::string input = be16(values);
  const Side side{16, true, 44100, false};
  const std::string reports =
      report(true, "IN.S44", side) + report(false, "OUT.flac", side);

  TempDir dir;
  write_file(dir.file("IN.S44"), input);
  RunResult whole = run_rpkt({"IN.S44", "OUT.flac"}, dir.path());
  ASSERT_EQ(whole.status, 0);
  const long size =
      static_cast<long>(std::filesystem::file_size(dir.file("OUT.flac")));

  RunResult at_finish =
      run_rpkt_limited({"IN.S44", "OUT.flac"}, dir.path(), size - 1);
  EXPECT_EQ(at_finish.status, 1);
  // The last frame goes out after the last chunk, and the progress's end.
  EXPECT_EQ(at_finish.out, reports + "***\n" + sjis(kWriteFailed));

  std::filesystem::remove(dir.file("OUT.flac"));
  std::filesystem::create_symlink("/dev/full", dir.file("OUT.flac"));
  RunResult full = run_rpkt({"IN.S44", "OUT.flac"}, dir.path());
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out, report(true, "IN.S44", side) + sjis(kWriteFailed));
}

}  // namespace
}  // namespace rpkt_test
