// What the built binary prints: the usage text, the two report blocks and
// the progress marks, and every failure message with its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e_samples.h"
#include "support/run_binary.h"

namespace rpkt_test {
namespace {

size_t entries_in(const TempDir& dir) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++count;
  }
  return count;
}

TEST(E2eConsole, UsageWhenNoNameIsGiven) {
  const std::vector<std::vector<std::string>> command_lines = {
      {}, {"-s"}, {"-m", "-f0", "/v128"}};
  for (const auto& args : command_lines) {
    TempDir dir;
    RunResult r = run_rpkt(args, dir.path());
    EXPECT_EQ(r.status, 0) << args.size();
    EXPECT_EQ(r.out, usage_text()) << args.size();
    EXPECT_EQ(entries_in(dir), 0u) << args.size();
  }
}

// The typical run: a signed 8-bit mono 44.1 kHz input becomes an unsigned
// 8-bit mono 48 kHz WAV. Three chunks make the buffers work at full size.
TEST(E2eConsole, TypicalRunReportsBothSidesAndConverts) {
  TempDir dir;
  const size_t n = 40000;
  write_file(dir.file("VOICE.PC8"), std::string(n, '\x10'));
  RunResult r = run_rpkt({"-m", "VOICE.PC8", "-f0", "VOICE.WAV"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, run_output("VOICE.PC8", {8, false, 44100, false},
                              "VOICE.WAV", {8, false, 48000, true}, n));
  const size_t frames = static_cast<size_t>(expected_frames(n, 4410, 4800));
  EXPECT_TRUE(
      same_bytes(read_file(dir.file("VOICE.WAV")),
                 wav_header(1, 48000, 8, static_cast<uint32_t>(frames)) +
                     std::string(frames, '\x90')));
}

// One mark per chunk read, the last short or empty one included. Stereo
// 16-bit frames are 4 bytes: the odd sizes end in an incomplete frame, which
// is dropped, also when it is all the last chunk holds.
TEST(E2eConsole, OneMarkPerChunkRead) {
  const size_t sizes[] = {0, 2, 16382, 16384, 16386, 32768};
  for (size_t n : sizes) {
    TempDir dir;
    std::string data(n, '\0');
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<char>(i * 7);
    write_file(dir.file("A.PHL"), data);
    RunResult r = run_rpkt({"A.PHL", "B.PHL"}, dir.path());
    const Side side{16, true, 44100, false};
    EXPECT_EQ(r.status, 0) << n;
    EXPECT_EQ(r.out, run_output("A.PHL", side, "B.PHL", side, n)) << n;
    EXPECT_TRUE(
        same_bytes(read_file(dir.file("B.PHL")), data.substr(0, n / 4 * 4)))
        << n;
  }
}

struct FailureCase {
  const char* label;
  std::vector<std::string> files;  // created with a few bytes, unless WAV
  std::string wav_input;           // bytes of IN.WAV when not empty
  std::vector<std::string> args;
  bool input_report;    // the input block precedes the message
  const char* message;  // UTF-8
};

std::string wav_of(int channels, uint32_t rate, size_t size) {
  std::string bytes = wav_header(channels, rate, 16, 8) + std::string(8, '\1');
  return bytes.substr(0, size);
}

TEST(E2eConsole, FailuresPrintOneMessageAndEndWithStatusOne) {
  // clang-format off
  const std::vector<FailureCase> cases = {
      {"three names", {"A.PHL", "B.PHL"}, "", {"A.PHL", "B.PHL", "C.PHL"},
       false, "ファイル名が多すぎます\n"},
      {"third name before options", {}, "", {"X.PHL", "Y.PHL", "Z", "-?"},
       false, "ファイル名が多すぎます\n"},
      {"missing input", {}, "", {"NONE.PHL", "B.PHL"}, false,
       "入力ファイルを開けません\n"},
      {"missing input, bad extension", {}, "", {"NONE.XYZ"}, false,
       "入力ファイルを開けません\n"},
      {"input is a folder", {"d.PHL/x"}, "", {"d.PHL"}, false,
       "入力ファイルを開けません\n"},
      {"input without extension", {"TAKE1"}, "", {"TAKE1", "B.PHL"}, false,
       "入力ファイルの拡張子がないか、対応してません\n"},
      {"input with unknown extension", {"A.RAW"}, "", {"A.RAW"}, false,
       "入力ファイルの拡張子がないか、対応してません\n"},
      {"input extension in the folder only", {"d.S44/TAKE1"}, "",
       {"d.S44/TAKE1"}, false, "入力ファイルの拡張子がないか、対応してません\n"},
      {"output as a folder that is a file", {"A.PHL", "OUT.S44/x"}, "",
       {"A.PHL", "OUT.S44/x/"}, true, "出力ファイルを開けません\n"},
      {"WAV header of 43 bytes", {}, wav_of(2, 44100, 43), {"IN.WAV", "O.S44"},
       false, "WAVふぁいるのヘッダー読み込み失敗\n"},
      {"WAV rate 1 Hz above", {}, wav_of(2, 384001, 52), {"IN.WAV", "O.S44"},
       false, "WAVのサンプリングレートが対応外です\n"},
      {"WAV rate 1 Hz below", {}, wav_of(1, 999, 52), {"IN.WAV"}, false,
       "WAVのサンプリングレートが対応外です\n"},
  };
  // clang-format on
  for (const FailureCase& c : cases) {
    TempDir dir;
    for (const std::string& name : c.files) {
      std::filesystem::create_directories(
          std::filesystem::path(dir.file(name)).parent_path());
      write_file(dir.file(name), "\1\2\3\4");
    }
    if (!c.wav_input.empty()) write_file(dir.file("IN.WAV"), c.wav_input);
    const size_t before = entries_in(dir);

    RunResult r = run_rpkt(c.args, dir.path());
    std::string expected = sjis(c.message);
    if (c.input_report)
      expected = report(true, "A.PHL", {16, true, 44100, false}) + expected;
    EXPECT_EQ(r.status, 1) << c.label;
    EXPECT_EQ(r.out, expected) << c.label;
    // Every failure here comes before the output is created.
    EXPECT_EQ(entries_in(dir), before) << c.label;
    for (const std::string& name : c.files)
      EXPECT_EQ(read_file(dir.file(name)), "\1\2\3\4") << c.label;
  }
}

}  // namespace
}  // namespace rpkt_test
