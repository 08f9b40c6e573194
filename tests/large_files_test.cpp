// Streams past 32 bits: a headerless input larger than 4 GiB converts to
// exactly the output it must, and a WAV stream whose sample bytes the RIFF
// fields cannot describe is written whole, as RF64 (its bytes and what
// ffprobe and sox read of it: large_wav_test.py). The inputs are sparse
// files; the WAV outputs go to /dev/null, as only the run is looked at. These
// runs move gigabytes, so they need an optimised build without sanitizers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/e2e_samples.h"
#include "support/run_binary.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || \
    __has_feature(undefined_behavior_sanitizer)
#define RPKT_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RPKT_TEST_SANITIZED 1
#endif

namespace rpkt_test {
namespace {

#if defined(RPKT_TEST_SANITIZED) || !defined(NDEBUG)
constexpr bool kOptimised = false;
#else
constexpr bool kOptimised = true;
#endif
constexpr char kWhySkipped[] =
    "converts gigabytes: runs only in an optimised build without sanitizers "
    "(the test preset)";

uint64_t free_bytes(const std::string& path) {
  struct statvfs fs;
  if (statvfs(path.c_str(), &fs) != 0) return 0;
  return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

// A file of `size` bytes that holds `tail` at its end and nothing (a hole)
// before it. False when the file system cannot keep it sparse.
bool make_sparse(const std::string& path, uint64_t size,
                 const std::string& tail) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  if (ok && !tail.empty())
    ok = ::pwrite(fd, tail.data(), tail.size(),
                  static_cast<off_t>(size - tail.size())) ==
         static_cast<ssize_t>(tail.size());
  struct stat st;
  ok = ok && ::fstat(fd, &st) == 0 &&
       static_cast<uint64_t>(st.st_blocks) * 512 < (64u << 20);
  ::close(fd);
  return ok;
}

uint64_t file_size(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

std::string read_tail(const std::string& path, uint64_t count) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(-static_cast<std::streamoff>(count), std::ios::end);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  return bytes;
}

// The high byte of the stereo frame n in the tail of the big input; both
// channels hold the same value, so a mix to mono keeps it.
char tail_high(uint64_t n) { return static_cast<char>((n * 7 + 3) & 0x7F); }

// 4 GiB and 1 MiB of stereo 16-bit frames at 44.1 kHz, plus half a frame,
// become 8-bit mono at 16 kHz. Only the last MiB holds sound, so the end of
// the output shows that it was read from beyond 4 GiB, not from a wrapped
// offset.
TEST(LargeFiles, HeaderlessInputPast4GiBConvertsWhole) {
  if (!kOptimised) GTEST_SKIP() << kWhySkipped;
  TempDir dir;
  const uint64_t tail_bytes = 1u << 20;
  const uint64_t size = (uint64_t{1} << 32) + tail_bytes + 2;
  const uint64_t frames = size / 4;
  const uint64_t tail_start = frames - tail_bytes / 4;
  const uint64_t out_size = static_cast<uint64_t>(
      expected_frames(static_cast<int64_t>(frames), 4410, 1600));
  if (free_bytes(dir.path()) < out_size + (256u << 20))
    GTEST_SKIP() << "needs " << (out_size >> 20) << " MiB free beside "
                 << dir.path() << " for the output";

  std::string tail;
  for (uint64_t n = tail_start; n < frames; ++n)
    for (int channel = 0; channel < 2; ++channel)
      tail += {tail_high(n), '\x55'};
  tail += "\x12\x34";
  if (!make_sparse(dir.file("BIG.S44"), size, tail))
    GTEST_SKIP() << "the file system beside " << dir.path()
                 << " cannot hold a sparse 4 GiB input";

  RunResult r = run_rpkt({"BIG.S44", "-m", "-f5", "OUT.PC8"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, run_output("BIG.S44", {16, true, 44100, false}, "OUT.PC8",
                              {8, false, 16000, false}, size));
  ASSERT_EQ(file_size(dir.file("OUT.PC8")), out_size);

  // Output byte k is input frame ceil(k * 4410 / 1600), the first frame at
  // which the rate accumulator has paid for k output frames.
  const uint64_t checked = 400000;
  const std::string got = read_tail(dir.file("OUT.PC8"), checked);
  std::string expected;
  for (uint64_t k = out_size - checked; k < out_size; ++k) {
    const uint64_t n = (k * 4410 + 1599) / 1600;
    expected += n >= tail_start ? tail_high(n) : '\0';
  }
  EXPECT_TRUE(same_bytes(got, expected));
}

// 16-bit mono 16 kHz frames to a 16-bit stereo 48 kHz WAV: F input frames
// give 3F - 2 output frames, 12F - 8 bytes. The largest length a RIFF
// header holds is 4,294,967,259 bytes: F = 357,913,938 gives 4,294,967,248,
// one frame more gives 4,294,967,260 and an RF64 header. The output is the
// null device, a stream, so its one header holds the length known from the
// input's size, and either side of the limit the run converts all of it.
TEST(LargeFiles, WavStreamEitherSideOfTheRiffLimitConverts) {
  if (!kOptimised) GTEST_SKIP() << kWhySkipped;
  for (const uint64_t frames : {357913939ull, 357913938ull}) {
    TempDir dir;
    const uint64_t size = frames * 2;
    ASSERT_TRUE(make_sparse(dir.file("BIG.M16"), size, ""));
    std::filesystem::create_symlink("/dev/null", dir.file("OUT.WAV"));

    RunResult r = run_rpkt({"BIG.M16", "-s", "-f0", "OUT.WAV"}, dir.path());
    EXPECT_EQ(r.status, 0) << frames;
    EXPECT_EQ(r.out, report(true, "BIG.M16", {16, false, 16000, false}) +
                         report(false, "OUT.WAV", {16, true, 48000, false}) +
                         std::string(size / 16384 + 1, '*') + "\n")
        << frames;
  }
}

// An AIFF output holds at most 0x7FFFFFFF bytes, its 54-byte header and the
// pad byte of an odd length included: 8-bit mono samples of 0x7FFFFFC8
// bytes fit, one more does not. The length is known from the input's size
// and refused before anything is written, to the null device (a stream)
// and to a file.
TEST(LargeFiles, AiffOutputPastItsLimitFails) {
  if (!kOptimised) GTEST_SKIP() << kWhySkipped;
  for (const uint64_t size : {0x7FFFFFC9ull, 0x7FFFFFC8ull}) {
    TempDir dir;
    ASSERT_TRUE(make_sparse(dir.file("BIG.PC8"), size, ""));
    std::filesystem::create_symlink("/dev/null", dir.file("OUT.AIF"));
    RunResult r = run_rpkt({"-m", "-f0", "BIG.PC8", "OUT.AIF"}, dir.path());
    const std::string input_report =
        report(true, "BIG.PC8", {8, false, 48000, false});
    if (size == 0x7FFFFFC8ull) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, input_report +
                           report(false, "OUT.AIF", {8, false, 48000, false}) +
                           std::string(size / 16384 + 1, '*') + "\n");
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, input_report + sjis("出力ファイルに書き込めません\n"));
      // A file that can seek is refused before any byte as well.
      r = run_rpkt({"-m", "-f0", "BIG.PC8", "FILE.AIF"}, dir.path());
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(read_file(dir.file("FILE.AIF")), "");
    }
  }
}

// An exact length of 0xFFFFFFFF bytes (8-bit mono, 4 GiB less one frame)
// is past the RIFF limit as well: it is no streaming size, and converts.
TEST(LargeFiles, ExactLengthOfAllOnesConverts) {
  if (!kOptimised) GTEST_SKIP() << kWhySkipped;
  TempDir dir;
  ASSERT_TRUE(make_sparse(dir.file("BIG.PC8"), 0xFFFFFFFFull, ""));
  std::filesystem::create_symlink("/dev/null", dir.file("OUT.WAV"));
  RunResult r = run_rpkt({"-m", "-f0", "BIG.PC8", "OUT.WAV"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, report(true, "BIG.PC8", {8, false, 48000, false}) +
                       report(false, "OUT.WAV", {8, false, 48000, true}) +
                       std::string(0xFFFFFFFFull / 16384 + 1, '*') + "\n");
}

}  // namespace
}  // namespace rpkt_test
