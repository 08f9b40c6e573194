// The FLAC writer in-process, its streams decoded by libFLAC's own decoder:
// bytes handed over in pieces that cut frames, STREAMINFO on a file that
// can seek and on one that cannot, each level as libFLAC's own preset
// writes it, and failures that stay failures.
#include "formats/flac/flac_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/flac_files.h"
#include "support/run_binary.h"

namespace rpkt {
namespace {

// Interleaved samples of `bits` (8 or 16) as the converter writes them.
std::string sample_bytes_of(const std::vector<int32_t>& samples, int bits) {
  std::string bytes;
  for (int32_t s : samples) {
    // Low byte first, in two's complement: -2 becomes FE FF at 16 bits and FE at 8.
    bytes.push_back(static_cast<char>(s & 0xFF));
    if (bits == 16) bytes.push_back(static_cast<char>((s >> 8) & 0xFF));
  }
  return bytes;
}

// Writes `bytes` in pieces of the sizes given, over and over.
bool write_in_pieces(FlacWriter& writer, const std::string& bytes,
                     const std::vector<size_t>& pieces) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t at = 0, i = 0; at < bytes.size(); ++i) {
    // The last piece is cut to what is left: 18,000 bytes in pieces of 5 and 4,099 end with one of
    // 1,579. `pieces` must not be empty, and must hold a size above 0 or the loop would not end.
    const size_t n = std::min(pieces[i % pieces.size()], bytes.size() - at);
    if (!writer.write(data + at, n)) return false;
    at += n;
  }
  return true;
}

// The pieces are byte counts, not frames: 1, 2, 3 over 4-byte frames splits both samples and
// frames, while a size above the whole data hands it over in one write.
struct RoundTrip {
  int channels;
  int bits;
  uint32_t rate_hz;
  std::vector<size_t> pieces;
};

TEST(FlacWriter, StreamsDecodeToTheSamplesWritten) {
  const RoundTrip cases[] = {
      {2, 16, 44100, {1, 2, 3}},
      {1, 16, 22050, {1 << 18}},
      {2, 8, 16000, {5, 4099}},
      {1, 8, 48000, {70000}},
      // Rates a frame header gives in kHz, in Hz, and none, where only
      // STREAMINFO holds it (outside the streamable subset).
      {1, 16, 1000, {333}},
      {2, 8, 7999, {4096}},
      {2, 16, 383999, {1 << 16}},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels, " +
                 std::to_string(c.bits) + " bits, " +
                 std::to_string(c.rate_hz) + " Hz");
    const std::vector<int32_t> samples =
        rpkt_test::flac_samples(static_cast<size_t>(c.channels) * 9000, c.bits);
    rpkt_test::TempDir dir;
    File file;
    ASSERT_TRUE(file_open(file, dir.file("out.flac").c_str(),
                          OpenMode::kWriteTruncate));
    FlacWriter writer(file, true);
    ASSERT_TRUE(writer.start({c.channels, c.rate_hz, c.bits, 0, {}, nullptr}));
    EXPECT_TRUE(
        write_in_pieces(writer, sample_bytes_of(samples, c.bits), c.pieces));
    EXPECT_TRUE(writer.finish());
    ASSERT_TRUE(file_close(file));

    const rpkt_test::DecodedFlac d =
        rpkt_test::decode_flac(rpkt_test::read_file(dir.file("out.flac")));
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.channels, c.channels);
    EXPECT_EQ(d.rate_hz, c.rate_hz);
    EXPECT_EQ(d.bits, c.bits);
    EXPECT_EQ(d.total_frames, 9000u);
    EXPECT_TRUE(d.md5_set);
    EXPECT_EQ(d.samples, samples);
  }
}

// What FlacWriter writes of `samples` (16-bit stereo at 44.1 kHz) to a
// file that can seek, at `level`.
std::string written(const std::vector<int32_t>& samples, int level) {
  rpkt_test::TempDir dir;
  File file;
  EXPECT_TRUE(
      file_open(file, dir.file("out.flac").c_str(), OpenMode::kWriteTruncate));
  FlacWriter writer(file, true);
  FlacWriterSetup setup = {2, 44100, 16, 0, {}, nullptr};
  setup.level = level;
  EXPECT_TRUE(writer.start(setup));
  EXPECT_TRUE(write_in_pieces(writer, sample_bytes_of(samples, 16), {7777}));
  EXPECT_TRUE(writer.finish());
  EXPECT_TRUE(file_close(file));
  return rpkt_test::read_file(dir.file("out.flac"));
}

// Two tones and a little noise, stereo 16-bit: music enough for the
// presets' searches to choose differently.
std::vector<int32_t> tones(size_t frames) {
  std::vector<int32_t> samples;
  uint32_t seed = 12345;
  for (size_t i = 0; i < frames; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int noise = static_cast<int>((seed >> 16) % 201) - 100;
    const double t = static_cast<double>(i) / 44100.0;
    samples.push_back(static_cast<int32_t>(12000 * std::sin(t * 2764.6)) +
                      noise);
    samples.push_back(static_cast<int32_t>(9000 * std::sin(t * 4140.6)) -
                      noise);
  }
  return samples;
}

// A level is libFLAC's preset and nothing else: the bytes libFLAC writes
// when given that preset alone.
TEST(FlacWriter, ALevelIsLibflacsPresetExactly) {
  const std::vector<int32_t> samples = tones(20000);
  for (int level = 0; level <= kFlacMaxLevel; ++level) {
    SCOPED_TRACE(level);
    rpkt_test::FlacShape shape;
    shape.level = level;
    EXPECT_EQ(written(samples, level),
              rpkt_test::make_flac(shape, samples).bytes);
  }
  EXPECT_NE(written(samples, 0), written(samples, kFlacMaxLevel));
}

// rpkt's own settings write blocks of 4608 frames (STREAMINFO's largest
// block size, bytes 10 and 11), where preset 5 writes 4096.
TEST(FlacWriter, OwnSettingsWriteBlocksOf4608Frames) {
  const std::vector<int32_t> samples = tones(20000);
  const std::string own = written(samples, kFlacOwnSettings);
  ASSERT_GT(own.size(), 12u);
  EXPECT_EQ(own.substr(10, 2), std::string("\x12\x00", 2));
  const rpkt_test::DecodedFlac d = rpkt_test::decode_flac(own);
  EXPECT_TRUE(d.ok);
  EXPECT_TRUE(d.md5_set);
  EXPECT_EQ(d.samples, samples);
  EXPECT_EQ(written(samples, 5).substr(10, 2), std::string("\x10\x00", 2));
}

TEST(FlacWriter, AStreamKeepsTheTotalGivenAtTheStart) {
  const std::vector<int32_t> samples = rpkt_test::flac_samples(2 * 5000, 16);
  // In STREAMINFO a total of 0 means unknown. The output is an ordinary file here too; the `false`
  // given to the writer is what makes it a stream.
  for (uint64_t given : {uint64_t{0}, uint64_t{5000}}) {
    SCOPED_TRACE(given);
    rpkt_test::TempDir dir;
    File file;
    ASSERT_TRUE(file_open(file, dir.file("out.flac").c_str(),
                          OpenMode::kWriteTruncate));
    FlacWriter writer(file, false);
    ASSERT_TRUE(writer.start({2, 44100, 16, given, {}, nullptr}));
    EXPECT_TRUE(write_in_pieces(writer, sample_bytes_of(samples, 16), {4096}));
    EXPECT_TRUE(writer.finish());
    ASSERT_TRUE(file_close(file));
    const rpkt_test::DecodedFlac d =
        rpkt_test::decode_flac(rpkt_test::read_file(dir.file("out.flac")));
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.total_frames, given);
    // The MD5 covers all the samples, so it is not known when a stream's header goes out, and
    // stays unset.
    EXPECT_FALSE(d.md5_set);
    EXPECT_EQ(d.samples, samples);
  }
}

// /dev/full opens normally but refuses each write for lack of space, so the failure first shows in
// start(). From then on write() and finish() must keep returning false, even when finish() is
// called again.
TEST(FlacWriter, FailuresStay) {
  File full;
  ASSERT_TRUE(file_open(full, "/dev/full", OpenMode::kWriteTruncate));
  FlacWriter writer(full, false);
  EXPECT_FALSE(writer.start({2, 44100, 16, 0, {}, nullptr}));
  // One whole 16-bit stereo frame, so the refusal cannot be put down to a partial one.
  const uint8_t frame[4] = {1, 2, 3, 4};
  EXPECT_FALSE(writer.write(frame, 4));
  EXPECT_FALSE(writer.finish());
  EXPECT_FALSE(writer.finish());
  file_close(full);
}

}  // namespace
}  // namespace rpkt
