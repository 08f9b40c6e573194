// The first bytes written to a pipe, held back until kFileHeldBytes of them
// are ready, against a real pipe: the reader finds none of them before
// then and all of them, in order, after; closing sends a shorter hold; a
// reader that went away fails the write or the close that sends it. A
// regular file is written at once. A WAV or AIFF output on a pipe: its
// header reaches the reader only with the first samples.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/resolve.h"
#include "platform/file.h"
#include "support/run_binary.h"

namespace rpkt {
namespace {

using rpkt_test::read_file;
using rpkt_test::TempDir;

// A pipe whose write end is a File and whose read end never waits.
class Pipe {
 public:
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    read_end_ = fds[0];
    file.fd = fds[1];
    ::fcntl(read_end_, F_SETFL, O_NONBLOCK);
  }
  ~Pipe() {
    file_close(file);
    close_reader();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  // Every byte that has reached the reader so far.
  const std::string& seen() {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(read_end_, buffer, sizeof buffer)) > 0)
      seen_.append(buffer, static_cast<size_t>(n));
    at_end_ = n == 0;
    return seen_;
  }
  bool at_end() const { return at_end_; }
  void close_reader() {
    if (read_end_ >= 0) ::close(read_end_);
    read_end_ = -1;
  }

  File file;

 private:
  int read_end_ = -1;
  std::string seen_;
  bool at_end_ = false;
};

// `count` bytes that differ from their neighbours, from `from` on.
std::string bytes_from(size_t from, size_t count) {
  std::string s(count, '\0');
  for (size_t i = 0; i < count; ++i)
    s[i] = static_cast<char>((from + i) * 37 + 11);
  return s;
}

TEST(FileHold, PipeReaderFindsTheFirstBytesOnlyAllTogether) {
  static_assert(kFileHeldBytes == 256, "the cases below are for 256");
  struct Case {
    const char* what;
    std::vector<size_t> writes;
    std::vector<size_t> seen;  // bytes the reader finds after each write
  };
  const Case cases[] = {
      {"a header, then samples", {44, 100, 1000}, {0, 0, 1144}},
      {"the hold filled exactly", {255, 1, 10}, {0, 256, 266}},
      {"one write past the hold", {5000}, {5000}},
      {"shorter than the hold: at close", {44, 8}, {0, 0}},
      {"nothing written", {}, {}},
  };
  for (const Case& c : cases) {
    Pipe pipe;
    file_hold_start(pipe.file);
    std::string sent;
    for (size_t i = 0; i < c.writes.size(); ++i) {
      const std::string more = bytes_from(sent.size(), c.writes[i]);
      const Transfer t = file_write_from(pipe.file, more.data(), more.size());
      EXPECT_FALSE(t.failed) << c.what;
      EXPECT_EQ(t.done, more.size()) << c.what;
      sent += more;
      EXPECT_EQ(pipe.seen().size(), c.seen[i]) << c.what << ", write " << i;
    }
    EXPECT_TRUE(file_close(pipe.file)) << c.what;
    EXPECT_EQ(pipe.seen(), sent) << c.what;
    EXPECT_TRUE(pipe.at_end()) << c.what;
  }
}

TEST(FileHold, ReaderGoneFailsTheWriteOrCloseThatSends) {
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &before);
  {
    Pipe pipe;
    file_hold_start(pipe.file);
    pipe.close_reader();
    const std::string head = bytes_from(0, 44);
    const std::string samples = bytes_from(44, 300);
    EXPECT_FALSE(file_write_from(pipe.file, head.data(), head.size()).failed);
    // None of the samples went: the hold's write failed at its first byte.
    const Transfer t =
        file_write_from(pipe.file, samples.data(), samples.size());
    EXPECT_TRUE(t.failed);
    EXPECT_EQ(t.done, 0u);
  }
  {
    Pipe pipe;
    file_hold_start(pipe.file);
    pipe.close_reader();
    EXPECT_TRUE(file_write_all(pipe.file, "RIFF", 4));
    EXPECT_FALSE(file_close(pipe.file));
  }
  ::sigaction(SIGPIPE, &before, nullptr);
}

TEST(FileHold, RegularFileIsWrittenAtOnce) {
  TempDir dir;
  const std::string path = dir.file("OUT.WAV");
  File out;
  ASSERT_TRUE(file_open(out, path.c_str(), OpenMode::kWriteTruncate));
  file_hold_start(out);
  EXPECT_TRUE(file_write_all(out, "RIFF", 4));
  EXPECT_EQ(read_file(path), "RIFF");
  EXPECT_TRUE(file_close(out));
}

TEST(FileHold, HeaderOnAPipeGoesOutWithTheFirstSamples) {
  struct Case {
    FormatCode code;
    const char* magic;
    size_t header;
  };
  const Case cases[] = {{kFormatWAV, "RIFF", 44}, {kFormatAIFF, "FORM", 54}};
  for (const Case& c : cases) {
    ConvSettings s;
    s.coding[kInputSide] = kCoding16Low;
    s.channels[kInputSide] = 2;
    s.rate[kInputSide] = 44100;
    s.sign[kInputSide] = kSigned;
    Pipe pipe;
    FlacSides flac;
    OutputStart start;
    start.stream = true;
    resolve_output_side(s, c.code, pipe.file, flac, Tags(), start);
    EXPECT_EQ(pipe.seen(), "") << c.magic;
    const std::string samples = bytes_from(0, 400);
    EXPECT_TRUE(file_write_all(pipe.file, samples.data(), samples.size()));
    const std::string& seen = pipe.seen();
    EXPECT_EQ(seen.size(), c.header + samples.size()) << c.magic;
    EXPECT_EQ(seen.substr(0, 4), c.magic);
    EXPECT_EQ(seen.substr(c.header), samples) << c.magic;
  }
}

}  // namespace
}  // namespace rpkt
