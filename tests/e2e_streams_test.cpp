// "-" as a name through the built binary: standard input read as a WAV
// stream, standard output written in the format a name without a known
// extension gets, every console text then on standard error, and the one
// header a WAV stream gets: the exact length when the input is a regular
// file, the streaming sizes otherwise. Each run is compared with the same
// conversion between named files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e_samples.h"
#include "support/run_binary.h"

namespace rpkt_test {
namespace {

namespace fs = std::filesystem;

// Bytes that are never silence and never repeat within a frame.
std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 37 + i / 251 + 11) & 0xFF);
  return bytes;
}

std::string with_streaming_sizes(std::string wav) {
  wav.replace(4, 4, "\xFF\xFF\xFF\xFF");
  wav.replace(40, 4, "\xFF\xFF\xFF\xFF");
  return wav;
}

// A WAV stream written from an input that is no regular file announces no
// length, not even one its own header gives: sox puts 0x7ffff000 there when
// it writes to a pipe. From a regular file on standard input the length is
// exact. (The pipes are named here by links to /dev/stdin and /dev/stderr,
// so that the texts stay on standard output.)
TEST(E2eStreams, OnlyRegularInputsAnnounceALength) {
  const std::string samples = pattern(30001);
  const std::string wav = wav_header(2, 32000, 16, 30000) + samples;
  std::string sox_like = wav;
  sox_like.replace(4, 4, hex("24 F0 FF 7F"));
  sox_like.replace(40, 4, hex("00 F0 FF 7F"));
  struct Case {
    const char* label;
    std::vector<std::string> args;
    const char* file;  // the named input
    std::string bytes;
    bool stream_out;  // the samples go to standard error, else standard output
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"fixed family from a pipe", {"IN.S44", "-"}, "IN.S44", samples, false},
      {"WAV from a pipe", {"-", "-m", "OUT.WAV"}, "IN.WAV", wav, true},
      {"WAV of sox from a pipe", {"-", "-m", "OUT.WAV"}, "IN.WAV", sox_like, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    write_file(dir.file(c.file), c.bytes);
    std::vector<std::string> named_args = c.args;
    named_args.front() = c.file;
    named_args.back() = "F.WAV";
    ASSERT_EQ(run_rpkt(named_args, dir.path()).status, 0);
    const std::string file_run = read_file(dir.file("F.WAV"));

    if (c.stream_out) fs::create_symlink("/dev/stderr", dir.file("OUT.WAV"));
    std::vector<std::string> args = c.args;
    if (!c.stream_out) {
      fs::remove(dir.file(c.file));
      fs::create_symlink("/dev/stdin", dir.file(c.file));
    }
    Stdio stdio;
    stdio.input_pipe = true;
    stdio.input = c.bytes;
    StdioResult r = run_rpkt_stdio(args, dir.path(), stdio);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(same_bytes(c.stream_out ? r.err : r.out,
                           with_streaming_sizes(file_run)));
    if (!c.stream_out) continue;
    Stdio regular;
    regular.input_file = dir.file(c.file);
    r = run_rpkt_stdio(args, dir.path(), regular);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(same_bytes(r.err, file_run));
  }
}

}  // namespace
}  // namespace rpkt_test
