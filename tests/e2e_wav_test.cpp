// WAV files through the built binary: the header written field by field
// with its final length, and inputs read by their header as laxly as the
// format's readers here promise.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/e2e_samples.h"
#include "support/run_binary.h"

namespace rpkt_test {
namespace {

struct Case {
  const char* label;
  std::vector<std::string> args;
  const char* input;
  std::string input_bytes;
  Side in;
  const char* output;
  Side out;
  std::string output_bytes;
};

void check(const Case& c) {
  TempDir dir;
  write_file(dir.file(c.input), c.input_bytes);
  RunResult r = run_rpkt(c.args, dir.path());
  const bool wav_in = std::string(c.input).find(".WAV") != std::string::npos;
  const size_t data = c.input_bytes.size() - (wav_in ? 44 : 0);
  EXPECT_EQ(r.status, 0) << c.label;
  EXPECT_EQ(r.out, run_output(c.input, c.in, c.output, c.out, data)) << c.label;
  EXPECT_TRUE(same_bytes(read_file(dir.file(c.output)), c.output_bytes))
      << c.label;
}

constexpr Side kStereo44{16, true, 44100, false};

TEST(E2eWav, OutputHeaderCarriesTheFinalLength) {
  // Three chunks of stereo frames: the length is counted across chunks.
  std::vector<int> samples(20000);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int>(i * 331 % 65536) - 32768;
  // clang-format off
  const std::vector<Case> cases = {
      {"fixed family alone", {"SONG.S44"}, "SONG.S44", be16(samples),
       kStereo44, "SONG.WAV", kStereo44,
       wav_header(2, 44100, 16, 40000) + le16(samples)},
      {"empty input", {"E.S44"}, "E.S44", "", kStereo44, "E.WAV", kStereo44,
       wav_header(2, 44100, 16, 0)},
      {"signed 8-bit becomes unsigned", {"VOICE.PC8", "VOICE.WAV"},
       "VOICE.PC8", hex("00 7F 80 FF"), {8, true, 44100, false}, "VOICE.WAV",
       {8, true, 44100, true}, wav_header(2, 44100, 8, 4) + hex("80 FF 00 7F")},
      {"22.05 kHz mono 16-bit", {"-m", "-f4", "V.P16", "V.WAV"}, "V.P16",
       le16({1, -2, 3}), {16, false, 22050, false}, "V.WAV",
       {16, false, 22050, false},
       wav_header(1, 22050, 16, 6) + le16({1, -2, 3})},
      {".wave is WAV", {"A.M22", "A.wave"}, "A.M22", be16({0x1234}),
       {16, false, 22050, false}, "A.wave", {16, false, 22050, false},
       wav_header(1, 22050, 16, 2) + hex("34 12")},
  };
  // clang-format on
  for (const Case& c : cases) check(c);
}

std::string byte_swapped_pairs(std::string bytes) {
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

TEST(E2eWav, InputsAreReadByTheirHeader) {
  const std::string trailing =
      le16({1, 2}) + "LIST" + hex("02 00 00 00") + "ab";
  const std::string constant_pair = [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += le16({1000, 3000});
    return s;
  }();
  const std::string fifty_mixed = [] {
    std::string s;
    for (int i = 0; i < 50; ++i) s += be16({2000});
    return s;
  }();
  const Side m16{16, false, 16000, false};
  const Side m44{16, false, 44100, false};
  // clang-format off
  const std::vector<Case> cases = {
      {"alone, mono 16 kHz", {"SONG.WAV"}, "SONG.WAV",
       wav_header(1, 16000, 16, 4) + le16({1000, -1000}), m16, "SONG.M16", m16,
       be16({1000, -1000})},
      {"alone, unsigned 8-bit stereo 48 kHz", {"SONG.WAV"}, "SONG.WAV",
       wav_header(2, 48000, 8, 4) + hex("80 FF 00 7F"), {8, true, 48000, true},
       "SONG.S48", {16, true, 48000, false},
       be16({0, 0x7F00, -0x8000, -0x100})},
      {"down to 16 kHz mono", {"IN.WAV", "OUT.M16"}, "IN.WAV",
       wav_header(2, 32000, 16, 400) + constant_pair, {16, true, 32000, false},
       "OUT.M16", m16, fifty_mixed},
      {"header only", {"IN.WAV", "OUT.M44"}, "IN.WAV",
       wav_header(1, 44100, 16, 0), m44, "OUT.M44", m44, ""},
      {"six channels read as stereo", {"IN.WAV", "OUT.M44"}, "IN.WAV",
       wav_header(6, 44100, 16, 8) + le16({100, 300, -5, 0}),
       {16, true, 44100, false}, "OUT.M44", m44, be16({200, -2})},
      {"24 bits read as 16", {"IN.WAV", "OUT.M44"}, "IN.WAV",
       wav_header(1, 44100, 24, 4) + le16({5, -6}), m44, "OUT.M44", m44,
       be16({5, -6})},
      {"a trailing chunk becomes samples", {"IN.WAV", "OUT.M44"}, "IN.WAV",
       wav_header(1, 44100, 16, 4) + trailing, m44, "OUT.M44", m44,
       byte_swapped_pairs(trailing)},
      {"unsigned 8-bit doubled in rate", {"IN.WAV", "-f1", "OUT.WAV"},
       "IN.WAV", wav_header(1, 22050, 8, 5) + hex("80 90 70 FF 00"),
       {8, false, 22050, true}, "OUT.WAV", {8, false, 44100, true},
       wav_header(1, 44100, 8, 9) + hex("80 88 90 80 70 B7 FF 7F 00")},
  };
  // clang-format on
  for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace rpkt_test
