// "-" as a name through the built binary: standard input read as a WAV
// stream, standard output written in the format a name without a known
// extension gets, every console text then on standard error, and the one
// header a WAV stream gets: the exact length when the input is a regular
// file, the streaming sizes otherwise. Each run is compared with the same
// conversion between named files.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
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

std::string replaced(std::string text, const std::string& from,
                     const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The texts of a run between named files, as a run with `name` spelt "-"
// prints them.
std::string as_standard(const std::string& text, const std::string& name) {
  return replaced(text, "[" + name + "]", "[-]");
}

std::string with_streaming_sizes(std::string wav) {
  wav.replace(4, 4, "\xFF\xFF\xFF\xFF");
  wav.replace(40, 4, "\xFF\xFF\xFF\xFF");
  return wav;
}

const std::string kNotWav = sjis("WAVふぁいるのヘッダー読み込み失敗\n");

// Read from standard input, by a pipe or from a regular file, a WAV stream
// converts as the named file does: the same bytes of "data" by the same
// length rules, and the same report under the name "-".
TEST(E2eStreams, StandardInputIsReadAsTheNamedFile) {
  const std::string list = chunk("LIST", "INFOISFT" + chunk("ISFT", "Lavf\0"));
  const std::string fmt16 = chunk("fmt ", fmt_body(1, 2, 44100, 16));
  const std::string data = pattern(40000);
  const std::string ds64 = chunk("ds64", hex("00000000 00000000 409c0000 "
                                             "00000000 00000000 00000000 "
                                             "00000000"));
  struct Case {
    const char* label;
    std::string wav;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"canonical, three chunks", wav_header(2, 44100, 16, 40000) + data},
      {"8-bit mono, odd length", wav_header(1, 16000, 8, 20001) + pattern(20001)},
      {"24-bit with LIST first", riff(chunk("fmt ", fmt_body(1, 2, 48000, 24)) + list + chunk("data", pattern(30000)))},
      {"extensible float", riff(chunk("fmt ", extensible_body(3, 1, 22050, 32)) + chunk("fact", "\1\0\0\0") + chunk("data", pattern(8000)))},
      {"data size 0", riff(fmt16 + chunk("data", data, 0))},
      {"data size 0xFFFFFFFF", riff(fmt16 + chunk("data", data, 0xFFFFFFFF))},
      {"sox's pipe size past the end", riff(fmt16 + chunk("data", data, 0x7FFFF000))},
      {"chunk after data", riff(fmt16 + chunk("data", pattern(1001)) + chunk("id3 ", "tag"))},
      {"incomplete last frame", wav_header(2, 24000, 16, 4003) + pattern(4003)},
      {"RF64 with ds64", riff(ds64 + fmt16 + chunk("data", data, 0xFFFFFFFF) + "tail", "RF64")},
      {"big-endian RIFX", "RIFX" + hex("00009c64") + "WAVEfmt " + hex("00000010 0001 0002 0000ac44 0002b110 0004 0010") + "data" + hex("00009c40") + data},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    write_file(dir.file("IN.WAV"), c.wav);
    const RunResult named = run_rpkt({"IN.WAV", "OUT.P16"}, dir.path());
    ASSERT_EQ(named.status, 0);
    const std::string expected = read_file(dir.file("OUT.P16"));
    fs::remove(dir.file("OUT.P16"));

    Stdio piped;
    piped.input_pipe = true;
    piped.input = c.wav;
    Stdio regular;
    regular.input_file = dir.file("IN.WAV");
    for (const Stdio& stdio : {piped, regular}) {
      const StdioResult r = run_rpkt_stdio({"-", "OUT.P16"}, dir.path(), stdio);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, as_standard(named.out, "IN.WAV"));
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(same_bytes(read_file(dir.file("OUT.P16")), expected));
    }
  }
}

// Standard input is a WAV stream by its first four bytes or it is refused
// with the header message, before any output exists.
TEST(E2eStreams, StandardInputThatIsNoWavStreamIsRefused) {
  const std::string fmt16 = chunk("fmt ", fmt_body(1, 2, 44100, 16));
  // clang-format off
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"three bytes of RIFF", "RIF"},
      {"headerless samples", pattern(5000)},
      {"RIFF and nothing after its size", "RIFF\x10\0\0\0"},
      {"no chunks", riff("")},
      {"data before fmt", riff(chunk("data", "abcd") + fmt16)},
  };
  // clang-format on
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    TempDir dir;
    Stdio stdio;
    stdio.input_pipe = true;
    stdio.input = bytes;
    const StdioResult r = run_rpkt_stdio({"-", "OUT.S44"}, dir.path(), stdio);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kNotWav);
    EXPECT_FALSE(file_exists(dir.file("OUT.S44")));
  }
}

// Standard output gets what an output name without a known extension gets,
// byte for byte, header included; the texts go to standard error, and "-"
// as the only name reads standard input too.
TEST(E2eStreams, StandardOutputTakesTheFormatOfAnUnknownExtension) {
  struct Case {
    const char* label;
    const char* input;  // its bytes: a WAV of `wav` when it ends in .WAV
    std::vector<std::string> args;  // with "-"; "X.raw" in the named run
    const char* written;            // the named run's output file
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"fixed family", "IN.S44", {"IN.S44", "-"}, "X.WAV"},
      {"fixed family, output options", "IN.M22", {"IN.M22", "-sf0", "-"}, "X.WAV"},
      {"8-bit by its options", "IN.PC8", {"-m", "-f4", "IN.PC8", "-"}, "X.M22"},
      {"P16 without options", "IN.P16", {"IN.P16", "-"}, "X.S44"},
      {"PHL mono 16 kHz", "IN.PHL", {"-mf5", "IN.PHL", "-"}, "X.M16"},
      {"WAV mono 24 kHz", "IN.WAV", {"IN.WAV", "-"}, "X.M24"},
      {"'-' alone is a filter", "", {"-"}, "X.M24"},
  };
  // clang-format on
  const std::string wav = wav_header(1, 24000, 16, 40000) + pattern(40000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string input = c.input;
    if (!input.empty())
      write_file(dir.file(input), input == "IN.WAV" ? wav : pattern(40000 + 3));
    Stdio stdio;
    if (input.empty()) {
      write_file(dir.file("STDIN"), wav);
      stdio.input_file = dir.file("STDIN");
    }
    std::vector<std::string> named_args = c.args;
    if (input.empty()) named_args.push_back("X.raw");
    for (std::string& arg : named_args)
      if (arg == "-" && !input.empty()) arg = "X.raw";
    const StdioResult named = run_rpkt_stdio(named_args, dir.path(), stdio);
    ASSERT_EQ(named.status, 0);

    const StdioResult r = run_rpkt_stdio(c.args, dir.path(), stdio);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, as_standard(named.out, c.written));
    EXPECT_TRUE(same_bytes(r.out, read_file(dir.file(c.written))));
  }
}

// Sent once before the first sample, the header of a WAV on standard output
// holds the final length of the same run into a file: for every rate pair,
// both channel changes and none, and lengths of no frame, one frame and
// frames around the 16 KiB chunks (with a byte of an incomplete frame).
TEST(E2eStreams, ExactHeaderForEveryRatePairAndLength) {
  const char* const rates[] = {"16", "22", "24", "32", "44", "48"};
  struct Channels {
    char in;
    const char* out_option;
    size_t frame;
  };
  const Channels channel_cases[] = {
      {'M', "-s", 2}, {'S', "-m", 4}, {'S', "", 4}};
  for (const char* in_rate : rates) {
    for (int selector = 0; selector < 6; ++selector) {
      for (const Channels& ch : channel_cases) {
        const std::string input = std::string(1, ch.in) + in_rate;
        TempDir dir;
        for (size_t size :
             {size_t{0}, ch.frame, 16384 - ch.frame, size_t{16384},
              16384 + ch.frame + 1, 3 * 16384 + ch.frame}) {
          const std::string label = "IN." + input + " " + ch.out_option +
                                    " -f" + std::to_string(selector) + ", " +
                                    std::to_string(size) + " bytes";
          SCOPED_TRACE(label);
          write_file(dir.file("IN." + input), pattern(size));
          std::vector<std::string> args = {"IN." + input};
          if (*ch.out_option) args.push_back(ch.out_option);
          args.push_back("-f" + std::to_string(selector));
          args.push_back("X.WAV");
          ASSERT_EQ(run_rpkt(args, dir.path()).status, 0);
          args.back() = "-";
          const StdioResult r = run_rpkt_stdio(args, dir.path(), Stdio());
          EXPECT_EQ(r.status, 0);
          EXPECT_TRUE(same_bytes(r.out, read_file(dir.file("X.WAV"))));
        }
      }
    }
  }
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

// Standard output that appends to a file is written strictly in order: the
// bytes before stay, one header follows them, and nothing is written at
// offset 0 (with O_APPEND such a write would land at the end instead).
TEST(E2eStreams, AppendedStandardOutputGetsOneHeader) {
  TempDir dir;
  write_file(dir.file("IN.S44"), pattern(50001));
  ASSERT_EQ(run_rpkt({"IN.S44", "F.WAV"}, dir.path()).status, 0);
  write_file(dir.file("LOG"), "earlier bytes\n");
  Stdio stdio;
  stdio.output_file = dir.file("LOG");
  const StdioResult r = run_rpkt_stdio({"IN.S44", "-"}, dir.path(), stdio);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(same_bytes(read_file(dir.file("LOG")),
                         "earlier bytes\n" + read_file(dir.file("F.WAV"))));
}

// Failures of runs on standard streams print their texts where the run's
// texts go, standard error once the samples go to standard output, and
// leave every file as it was and no other; the usage text stays on
// standard output. A folder on standard input is refused as a named one
// is, before the report.
TEST(E2eStreams, FailuresAndUsageWithStandardStreams) {
  const Side s44{16, true, 44100, false};
  const std::string s44_in = report(true, "X.S44", s44);
  const std::string wav = wav_header(2, 44100, 16, 4000) + pattern(4000);
  struct Case {
    const char* label;
    std::vector<std::string> args;
    const char* stdin_file;   // standard input, when named
    const char* stdout_file;  // standard output, appended, when named
    size_t stdout_limit;      // bytes read before the reader goes away
    int status;
    std::string out;
    std::string err;
  };
  const size_t all = static_cast<size_t>(-1);
  // clang-format off
  const std::vector<Case> cases = {
      {"input named again as standard input", {"-", "X.WAV"}, "X.WAV", nullptr, all,
       1, report(true, "-", s44) + sjis("入力と出力が同じファイルです\n"), ""},
      {"standard output appends to the input", {"X.S44", "-"}, nullptr, "X.S44", all,
       1, "", s44_in + sjis("入力と出力が同じファイルです\n")},
      {"missing input", {"NONE.S44", "-"}, nullptr, nullptr, all,
       1, "", sjis("入力ファイルを開けません\n")},
      {"a folder as standard input", {"-", "O.WAV"}, "D", nullptr, all,
       1, sjis("入力ファイルを開けません\n"), ""},
      {"a folder as a named stream", {"-.S44", "-"}, "D", nullptr, all,
       1, "", sjis("入力ファイルを開けません\n")},
      {"the reader of the samples goes away", {"BIG.S44", "-"}, nullptr, nullptr, 1,
       1, "", report(true, "BIG.S44", s44) + report(false, "-", s44) + "*" + sjis("出力ファイルに書き込めません\n")},
      {"usage", {"-", "-h"}, nullptr, nullptr, all, 0, usage_text(), ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    write_file(dir.file("X.S44"), pattern(4000));
    write_file(dir.file("X.WAV"), wav);
    write_file(dir.file("BIG.S44"), pattern(1 << 20));
    fs::create_directory(dir.file("D"));
    Stdio stdio;
    if (c.stdin_file) stdio.input_file = dir.file(c.stdin_file);
    if (c.stdout_file) stdio.output_file = dir.file(c.stdout_file);
    stdio.output_limit = c.stdout_limit;
    const StdioResult r = run_rpkt_stdio(c.args, dir.path(), stdio);
    EXPECT_EQ(r.status, c.status);
    // The marks before the message depend on how far the pipe took the
    // samples; the texts before them do not.
    if (c.stdout_limit == all) {
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, c.err);
    } else {
      const std::string head = c.err.substr(0, c.err.find('*'));
      const std::string message = c.err.substr(c.err.find('*') + 1);
      EXPECT_EQ(r.err.substr(0, head.size()), head);
      EXPECT_EQ(r.err.find_first_not_of('*', head.size()),
                r.err.size() - message.size());
      EXPECT_EQ(r.err.substr(r.err.size() - message.size()), message);
    }
    EXPECT_EQ(read_file(dir.file("X.S44")), pattern(4000));
    EXPECT_EQ(read_file(dir.file("X.WAV")), wav);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()),
                            fs::directory_iterator()),
              4);
    EXPECT_TRUE(fs::is_empty(dir.file("D")));
  }
}

// A stream whose exact length passes the RIFF limit by one frame starts
// with an RF64 header that holds it: 357,913,939 mono 16 kHz frames become
// 1,073,741,815 stereo 48 kHz ones, 4,294,967,260 bytes. The input is
// sparse, and the reader goes away after the header.
TEST(E2eStreams, ExactLengthPastTheRiffLimitStartsAnRf64Header) {
  TempDir dir;
  write_file(dir.file("HUGE.M16"), "");
  fs::resize_file(dir.file("HUGE.M16"), 357913939u * 2);
  Stdio stdio;
  stdio.output_limit = 80;
  const StdioResult r =
      run_rpkt_stdio({"HUGE.M16", "-sf0", "-"}, dir.path(), stdio);
  const std::string rf64 =
      "RF64" + hex("FFFFFFFF") + "WAVEds64" + hex("1C000000") +
      hex("24000000 01000000 DCFFFFFF 00000000 F7FFFF3F 00000000 00000000") +
      "fmt " + hex("10000000 0100 0200 80BB0000 00EE0200 0400 1000") + "data" +
      hex("FFFFFFFF");
  EXPECT_TRUE(same_bytes(r.out, rf64));
  EXPECT_EQ(r.err.substr(0, r.err.find('*')),
            report(true, "HUGE.M16", {16, false, 16000, false}) +
                report(false, "-", {16, true, 48000, false}));
}

}  // namespace
}  // namespace rpkt_test
