// Option runs through the built binary: which side they set, which formats
// take them, the help letters, and the volume's effect on the samples.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/texts.h"
#include "support/e2e_samples.h"
#include "support/run_binary.h"

namespace rpkt_test {
namespace {

// Mono ".PHL" samples through -v runs; the expected values are volume x
// sample / 256, truncated toward zero, wrapped to 16 bits.
TEST(E2eOptions, VolumeScalesEverySample) {
  const std::vector<int> in = {1000, -3, 20000, -32768};
  const std::vector<int> half = {500, -1, 10000, -16384};
  const std::vector<int> silent = {0, 0, 0, 0};
  struct Case {
    std::vector<std::string> args;
    std::vector<int> out;
  };
  const std::vector<Case> cases = {
      {{"-m", "-v128", "A.PHL", "B.PHL"}, half},
      {{"-m", "-v64", "A.PHL", "B.PHL"}, {250, 0, 5000, -8192}},
      {{"-m", "-v0", "A.PHL", "B.PHL"}, silent},
      // A 'v' with no digits sets nothing: the level stays as it was.
      {{"-m", "-v", "A.PHL", "B.PHL"}, in},
      {{"-mv", "A.PHL", "B.PHL"}, in},
      {{"-m", "-v128", "A.PHL", "-v", "B.PHL"}, half},
      {{"-mv512", "A.PHL", "B.PHL"}, {2000, -6, -25536, 0}},
      {{"-m", "-v-256", "A.PHL", "B.PHL"}, {-1000, 3, -20000, -32768}},
      {{"-m", "-v-128", "A.PHL", "B.PHL"}, {-500, 1, -10000, 16384}},
      {{"-m", "-v+128", "A.PHL", "B.PHL"}, half},
      {{"-m", "-v 128", "A.PHL", "B.PHL"}, half},
      {{"-v128m", "A.PHL", "B.PHL"}, half},
      {{"-m", "-v128-64", "A.PHL", "B.PHL"}, half},
      {{"-m", "-v65792", "A.PHL", "B.PHL"}, in},
      // Saturates at the 32-bit limits: 0x7FFFFFFF keeps -1, the minimum 0.
      {{"-m", "-v99999999999", "A.PHL", "B.PHL"}, {-3, 0, -78, 128}},
      {{"-m", "-v-99999999999", "A.PHL", "B.PHL"}, silent},
      // One volume for the run, the last one given; after the second name
      // it is not read.
      {{"-m", "-v0", "A.PHL", "-v128", "B.PHL"}, half},
      {{"-m", "-v128", "A.PHL", "B.PHL", "-v0"}, half},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("A.PHL"), be16(in));
    RunResult r = run_rpkt(c.args, dir.path());
    EXPECT_EQ(r.status, 0) << c.args[1];
    EXPECT_EQ(read_file(dir.file("B.PHL")), be16(c.out)) << c.args[1];
  }
}

TEST(E2eOptions, VolumeAppliesWhateverTheFormats) {
  struct Case {
    std::vector<std::string> args;
    const char* input;
    std::string bytes;
    const char* output;
    std::string expected;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {{"-v128", "LOUD.S44", "SOFT.S44"}, "LOUD.S44",
       be16({1000, -3, 32767, -32768}), "SOFT.S44",
       be16({500, -1, 16383, -16384})},
      {{"-v0", "A.S44", "B.M44"}, "A.S44", be16({1000, -3, 32767, -32768}),
       "B.M44", be16({0, 0})},
      {{"-v0", "A.PC8", "B.WAV"}, "A.PC8", hex("12 FE 80 7F"), "B.WAV",
       wav_header(2, 44100, 8, 4) + hex("80 80 80 80")},
      {{"-v128", "IN.WAV", "OUT.WAV"}, "IN.WAV",
       wav_header(1, 16000, 16, 4) + le16({1000, -3}), "OUT.WAV",
       wav_header(1, 16000, 16, 4) + le16({500, -1})},
  };
  // clang-format on
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file(c.input), c.bytes);
    RunResult r = run_rpkt(c.args, dir.path());
    EXPECT_EQ(r.status, 0) << c.output;
    EXPECT_EQ(read_file(dir.file(c.output)), c.expected) << c.output;
  }
}

TEST(E2eOptions, StereoIn22kBecomesMonoOut16k) {
  TempDir dir;
  std::string in;
  for (int i = 0; i < 100; ++i) in += le16({100, 300});
  write_file(dir.file("IN.P16"), in);
  RunResult r = run_rpkt({"-sf4", "IN.P16", "-mf5", "OUT.PHL"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, run_output("IN.P16", {16, true, 22050, false}, "OUT.PHL",
                              {16, false, 16000, false}, in.size()));
  std::string expected;
  for (long i = 0; i < expected_frames(100, 2205, 1600); ++i)
    expected += be16({200});
  EXPECT_EQ(read_file(dir.file("OUT.PHL")), expected);
}

// Each side's report shows what the options did: the open formats and a WAV
// output take them, the fixed family and a WAV input overwrite them.
TEST(E2eOptions, WhichSideAndWhichFormatTakesThem) {
  struct Case {
    std::vector<std::string> args;
    const char* input;
    Side in;
    const char* output;
    Side out;
  };
  const Side s44{16, true, 44100, false};
  const Side m44{16, false, 44100, false};
  const Side m32{16, false, 32000, false};
  const Side m16{16, false, 16000, false};
  // clang-format off
  const std::vector<Case> cases = {
      {{"-m", "-f5", "A.S44", "B.PHL"}, "A.S44", s44, "B.PHL", s44},
      {{"A.PHL", "-m", "-f2", "B.S22"}, "A.PHL", s44, "B.S22",
       {16, true, 22050, false}},
      {{"-s", "-f0", "IN.WAV", "OUT.P16"}, "IN.WAV", m16, "OUT.P16", m16},
      {{"A.PC8", "-m", "-f0", "B.WAV"}, "A.PC8", {8, true, 44100, false},
       "B.WAV", {8, false, 48000, true}},
      {{"-m", "A.PC8", "-s", "B.WAV"}, "A.PC8", {8, false, 44100, false},
       "B.WAV", {8, true, 44100, true}},
      {{"A.PHL", "-mf2", "B.P16"}, "A.PHL", s44, "B.P16", m32},
      {{"/m", "/f2", "A.P16", "B.PHL"}, "A.P16", m32, "B.PHL", m32},
      {{"-f5m", "A.PHL", "B.PHL"}, "A.PHL", m16, "B.PHL", m16},
      // 'r' names any rate in Hz; an output without one keeps the input's.
      {{"-mr11025", "A.P16", "B.WAV"}, "A.P16", {16, false, 11025, false},
       "B.WAV", {16, false, 11025, false}},
      {{"-r8000", "A.PHL", "-r96000", "B.P16"}, "A.PHL",
       {16, true, 8000, false}, "B.P16", {16, true, 96000, false}},
      {{"-s", "-m", "A.PHL", "B.PHL"}, "A.PHL", m44, "B.PHL", m44},
      {{"-ms", "A.PHL", "B.PHL"}, "A.PHL", s44, "B.PHL", s44},
      {{"-x1m", "A.PHL", "B.PHL"}, "A.PHL", m44, "B.PHL", m44},
      // Selectors: none of '0'..'5' sets nothing, and the character after
      // 'f' is taken as the selector even when it is a letter or '?'.
      {{"-f9", "A.PHL", "B.PHL"}, "A.PHL", s44, "B.PHL", s44},
      {{"-fm", "A.PHL", "B.PHL"}, "A.PHL", s44, "B.PHL", s44},
      {{"-f?", "A.PHL", "B.PHL"}, "A.PHL", s44, "B.PHL", s44},
      {{"-mf", "A.PHL", "B.PHL"}, "A.PHL", m44, "B.PHL", m44},
      // A blank ends the run.
      {{"-m s", "A.PHL", "B.PHL"}, "A.PHL", m44, "B.PHL", m44},
      // Runs after the second name are skipped unread, help letters too.
      {{"-m", "A.PHL", "B.PHL", "-s", "-f5", "-?"}, "A.PHL", m44, "B.PHL",
       m44},
  };
  // clang-format on
  for (const Case& c : cases) {
    TempDir dir;
    std::string bytes(8, '\0');
    if (std::string(c.input) == "IN.WAV")
      bytes = wav_header(1, 16000, 16, 8) + bytes;
    write_file(dir.file(c.input), bytes);
    RunResult r = run_rpkt(c.args, dir.path());
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_EQ(r.out, run_output(c.input, c.in, c.output, c.out, 8))
        << c.args[0];
  }
}

// A rate outside 1 to 384 kHz, or none, ends the run as it is read, on
// either side and before any file is opened.
TEST(E2eOptions, RateOutsideTheRangeIsRefused) {
  const std::vector<std::vector<std::string>> command_lines = {
      {"-r999", "A.PHL", "B.PHL"},
      {"A.PHL", "-r384001", "B.PHL"},
      {"-r", "A.PHL", "B.PHL"},
      {"-r99999999999999999999", "A.PHL", "B.PHL"},
      {"-r0", "MISSING.PHL", "B.PHL"},
  };
  for (const auto& args : command_lines) {
    TempDir dir;
    write_file(dir.file("A.PHL"), std::string(8, '\0'));
    RunResult r = run_rpkt(args, dir.path());
    EXPECT_EQ(r.status, 1) << args[0] << args[1];
    EXPECT_EQ(r.out, sjis("サンプリングレートが対応外です\n")) << args[1];
    EXPECT_FALSE(file_exists(dir.file("B.PHL"))) << args[1];
  }
}

// A help letter shows the usage at once, before any file is opened, even
// after other letters and on either side.
TEST(E2eOptions, HelpLettersShowTheUsage) {
  const std::vector<std::vector<std::string>> command_lines = {
      {"-S?", "A.PHL", "B.PHL"},   {"A.PHL", "-h", "B.PHL"}, {"/H", "A.PHL"},
      {"-v12?", "A.PHL", "B.PHL"}, {"-S?", "NONE.PHL"},
  };
  for (const auto& args : command_lines) {
    TempDir dir;
    write_file(dir.file("A.PHL"), "\1\2\3\4");
    RunResult r = run_rpkt(args, dir.path());
    EXPECT_EQ(r.status, 0) << args[0] << args[1];
    EXPECT_EQ(r.out, usage_text()) << args[0] << args[1];
    EXPECT_FALSE(file_exists(dir.file("B.PHL")));
    EXPECT_FALSE(file_exists(dir.file("A.S44")));
  }
}

// Long options are read wherever they stand, in the order of the
// arguments, and never as option runs ("--verbose" is no silent "-v");
// "--" makes every later argument a name, long options included.
TEST(E2eOptions, LongOptionsAndTheEndOfOptions) {
  const std::string version =
      std::string("rpkt ") + RPKT_PROJECT_VERSION + "\n";
  const std::string unknown = sjis("不明なオプションです\n");
  const std::string rate = sjis("サンプリングレートが対応外です\n");
  // Off a terminal, the Japanese help in Shift-JIS.
  const std::string help =
      rpkt::text_bytes(rpkt::Text::kHelp, rpkt::TextForm::kShiftJis);
  const std::string converted = run_output(
      "A.PHL", {16, true, 44100, false}, "B.PHL", {16, true, 44100, false}, 4);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;   // empty: the run converted A.PHL into `made`
    const char* made;  // the one file that must be new, or none
  };
  // clang-format off
  const std::vector<Case> cases = {
      {{"--version"}, 0, version, nullptr},
      {{"A.PHL", "B.PHL", "--version"}, 0, version, nullptr},
      {{"--help"}, 0, help, nullptr},
      {{"A.PHL", "B.PHL", "-s", "--help"}, 0, help, nullptr},
      {{"--help", "--bogus"}, 0, help, nullptr},
      {{"--verbose", "A.PHL", "B.PHL"}, 1, unknown, nullptr},
      {{"A.PHL", "B.PHL", "--overwrite"}, 1, unknown, nullptr},
      {{"--v128", "A.PHL", "B.PHL"}, 1, unknown, nullptr},
      {{"--bogus", "--version"}, 1, unknown, nullptr},
      {{"--Help"}, 1, unknown, nullptr},
      {{"A.PHL", "B.PHL", "C.PHL", "--bogus"}, 1, sjis("ファイル名が多すぎます\n"), nullptr},
      // A FLAC level is one digit, 0 to 8, read before any file opens;
      // other outputs take no notice of it.
      {{"--compression=9", "A.PHL", "B.PHL"}, 1, unknown, nullptr},
      {{"NONE.PHL", "B.flac", "--compression=-1"}, 1, unknown, nullptr},
      {{"--compression=", "A.PHL", "B.PHL"}, 1, unknown, nullptr},
      {{"--compression", "A.PHL", "B.PHL"}, 1, unknown, nullptr},
      {{"--compression=05", "A.PHL", "B.PHL"}, 1, unknown, nullptr},
      {{"--compression=5x", "A.PHL", "B.PHL"}, 1, unknown, nullptr},
      {{"--compression=0", "A.PHL", "B.PHL"}, 0, "", "B.PHL"},
      {{"A.PHL", "B.PHL", "--compression=8"}, 0, "", "B.PHL"},
      // One dash and exactly one of the three words, in any case, is that
      // long option; any other word is read letter by letter.
      {{"-help"}, 0, help, nullptr},
      {{"-HELP", "A.PHL", "B.PHL"}, 0, help, nullptr},
      {{"-version"}, 0, version, nullptr},
      {{"A.PHL", "B.PHL", "-Version"}, 0, version, nullptr},
      {{"A.PHL", "-FORCE", "B.PHL"}, 0, "", "B.PHL"},
      {{"-verbose", "A.PHL", "B.PHL"}, 1, rate, nullptr},
      {{"A.PHL", "-versions", "B.PHL"}, 1, rate, nullptr},
      {{"-helper", "A.PHL", "B.PHL"}, 0, usage_text(), nullptr},
      {{"/help", "A.PHL", "B.PHL"}, 0, usage_text(), nullptr},
      {{"--force"}, 0, usage_text(), nullptr},
      {{"--"}, 0, usage_text(), nullptr},
      {{"A.PHL", "--force", "B.PHL"}, 0, "", "B.PHL"},
      {{"--", "-take.PHL"}, 0, run_output("-take.PHL", {16, true, 44100, false}, "-take.S44", {16, true, 44100, false}, 4), "-take.S44"},
      {{"--", "A.PHL", "--help"}, 0, run_output("A.PHL", {16, true, 44100, false}, "--help.S44", {16, true, 44100, false}, 4), "--help.S44"},
      {{"A.PHL", "--", "-s"}, 0, run_output("A.PHL", {16, true, 44100, false}, "-s.S44", {16, true, 44100, false}, 4), "-s.S44"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    TempDir dir;
    write_file(dir.file("A.PHL"), "\1\2\3\4");
    write_file(dir.file("-take.PHL"), "\1\2\3\4");
    RunResult r = run_rpkt(c.args, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out.empty() ? converted : c.out);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      files += entry.is_regular_file();
    EXPECT_EQ(files, c.made ? 3u : 2u);
    if (c.made) {
      EXPECT_EQ(read_file(dir.file(c.made)), "\1\2\3\4");
    }
    EXPECT_EQ(read_file(dir.file("A.PHL")), "\1\2\3\4");
  }
}

// "-force" lets a made name replace a file as "--force" does.
TEST(E2eOptions, OneDashForceReplacesAMadeName) {
  for (const char* force : {"-force", "-Force", "--force", ""}) {
    SCOPED_TRACE(force);
    TempDir dir;
    write_file(dir.file("A.PHL"), "\1\2\3\4");
    write_file(dir.file("A.S44"), "old");
    std::vector<std::string> args = {"A.PHL"};
    if (*force != '\0') args.insert(args.begin(), force);
    RunResult r = run_rpkt(args, dir.path());
    const bool forced = *force != '\0';
    EXPECT_EQ(r.status, forced ? 0 : 1);
    EXPECT_EQ(read_file(dir.file("A.S44")), forced ? "\1\2\3\4" : "old");
  }
}

}  // namespace
}  // namespace rpkt_test
