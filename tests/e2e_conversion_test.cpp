// Whole conversions through the built binary: every headerless format on
// either side, every pair of the six rates, and how the output is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e_samples.h"
#include "support/run_binary.h"

namespace rpkt_test {
namespace {

struct FormatCase {
  const char* input;
  const char* input_hex;
  const char* output;
  const char* output_hex;
};

// Two frames each: a mono 16-bit pair, or stereo frames whose mix truncates
// toward zero ((0x1200 + -0x200) / 2 and (-3 + 0) / 2).
constexpr const char* kMono = "12 34 80 01";
constexpr const char* kMonoAsStereo = "12 34 12 34 80 01 80 01";
constexpr const char* kStereo = "12 00 FE 00 FF FD 00 00";
constexpr const char* kStereoAsMono = "08 00 FF FF";

TEST(E2eConversion, EveryHeaderlessFormatInAndOut) {
  const std::vector<FormatCase> cases = {
      {"a.m44", kMono, "b.S44", kMonoAsStereo},
      {"a.S44", kStereo, "b.p44", kStereoAsMono},
      {"a.P32", kMono, "b.s32", kMonoAsStereo},
      {"a.s32", kStereo, "b.M32", kStereoAsMono},
      {"a.M48", kMono, "b.s48", kMonoAsStereo},
      {"a.S48", kStereo, "b.P48", kStereoAsMono},
      {"a.m22", kMono, "b.S22", kMonoAsStereo},
      {"a.s16", kStereo, "b.m16", kStereoAsMono},
      {"a.M24", kMono, "b.s24", kMonoAsStereo},
      {"a.P44", kMono, "b.M44", kMono},
      {"a.M32", kMono, "b.p32", kMono},
      {"a.p48", kMono, "b.m48", kMono},
      {"a.S22", kStereo, "b.M22", kStereoAsMono},
      {"a.M16", kMono, "b.S16", kMonoAsStereo},
      {"a.S24", kStereo, "b.M24", kStereoAsMono},
      // The open formats default to stereo 44.1 kHz on input and follow the
      // input on output.
      {"a.pc8", "12 FE 80 7F", "b.Phl", "12 00 FE 00 80 00 7F 00"},
      {"a.PHL", "12 34 80 01", "b.p16", "34 12 01 80"},
      {"a.P16", "34 12 01 80", "b.pC8", "12 80"},
      {"a.S44", kStereo, "b.pc8", "12 FE FF 00"},
      {"a.PC8", "12 FE FF 01", "b.M44", "08 00 00 00"},
      {"A.phl", "12 34 80 01", "B.s44", "12 34 80 01"},
      {"a.p16", "34 12 01 80", "b.M44", "C9 1B"},
  };
  for (const FormatCase& c : cases) {
    TempDir dir;
    write_file(dir.file(c.input), hex(c.input_hex));
    RunResult r = run_rpkt({c.input, c.output}, dir.path());
    EXPECT_EQ(r.status, 0) << c.input << " -> " << c.output;
    EXPECT_EQ(read_file(dir.file(c.output)), hex(c.output_hex))
        << c.input << " -> " << c.output;
  }
}

// The fixed-family mono extension of each rate code.
struct Rate {
  long code;
  const char* extension;
};
constexpr Rate kRates[] = {{1600, "M16"}, {2205, "M22"}, {2400, "M24"},
                           {3200, "M32"}, {4410, "M44"}, {4800, "M48"}};

// What a rate change must give for mono frames `in`: input frame n brings
// the output count to expected_frames(n); the frames it adds are copies of
// the midpoint between it and the last input frame written, then itself.
std::vector<int> resampled(const std::vector<int>& in, long from, long to) {
  std::vector<int> out;
  long written = 0;
  int last = 0;
  for (size_t n = 1; n <= in.size(); ++n) {
    const long now = expected_frames(static_cast<long>(n), from, to);
    if (now == written) continue;
    const int frame = in[n - 1];
    out.insert(out.end(), static_cast<size_t>(now - written - 1),
               (frame + last) / 2);
    out.push_back(frame);
    last = frame;
    written = now;
  }
  return out;
}

// All 30 pairs, on a ramp long enough to cross a chunk boundary, so the
// accumulator and the previous frame must carry over between chunks.
TEST(E2eConversion, EveryRatePair) {
  std::vector<int> ramp(9000);
  for (size_t k = 0; k < ramp.size(); ++k)
    ramp[k] = static_cast<int>(k * 1237 % 40001) - 20000;
  const std::string input = be16(ramp);
  for (const Rate& from : kRates) {
    for (const Rate& to : kRates) {
      if (from.code == to.code) continue;
      TempDir dir;
      const std::string in_name = std::string("A.") + from.extension;
      const std::string out_name = std::string("B.") + to.extension;
      write_file(dir.file(in_name), input);
      RunResult r = run_rpkt({in_name, out_name}, dir.path());
      const std::string label = in_name + " -> " + out_name;
      EXPECT_EQ(r.status, 0) << label;
      const std::string out = read_file(dir.file(out_name));
      EXPECT_EQ(out.size() / 2,
                static_cast<size_t>(expected_frames(9000, from.code, to.code)))
          << label;
      EXPECT_TRUE(same_bytes(out, be16(resampled(ramp, from.code, to.code))))
          << label;
    }
  }
}

// WAV inputs at rates other than the six: a WAV output keeps the rate,
// and each fixed-family output gets its own by the same accumulator,
// counting in Hz.
TEST(E2eConversion, OtherRatesKeptOrConvertedToTheSix) {
  std::vector<int> ramp(5000);
  for (size_t k = 0; k < ramp.size(); ++k)
    ramp[k] = static_cast<int>(k * 2311 % 50001) - 25000;
  const std::string data = le16(ramp);
  const long hz_of[] = {16000, 22050, 24000, 32000, 44100, 48000};
  for (uint32_t from : {8000u, 11025u, 88200u, 96000u, 192000u}) {
    TempDir dir;
    write_file(
        dir.file("A.WAV"),
        wav_header(1, from, 16, static_cast<uint32_t>(data.size())) + data);
    RunResult kept = run_rpkt({"A.WAV", "K.WAV"}, dir.path());
    EXPECT_EQ(kept.status, 0) << from;
    const std::string k = read_file(dir.file("K.WAV"));
    // The rate field lies at 24 in the plain and the extensible form.
    EXPECT_EQ(k.substr(24, 4), wav_header(1, from, 16, 0).substr(24, 4));
    EXPECT_TRUE(same_bytes(k.substr(k.size() - data.size()), data)) << from;
    for (size_t i = 0; i < 6; ++i) {
      const std::string out_name = std::string("B.") + kRates[i].extension;
      RunResult r = run_rpkt({"A.WAV", out_name}, dir.path());
      EXPECT_EQ(r.status, 0) << from << " -> " << out_name;
      EXPECT_TRUE(
          same_bytes(read_file(dir.file(out_name)),
                     be16(resampled(ramp, static_cast<long>(from), hz_of[i]))))
          << from << " -> " << out_name;
    }
  }
}

// Hand-worked values: midpoints between frames, a repeated midpoint, dropped
// frames, and a midpoint that truncates toward zero.
TEST(E2eConversion, RateChangesByHand) {
  struct Case {
    const char* input;
    std::vector<int> in;
    const char* output;
    std::vector<int> out;
  };
  const std::vector<Case> cases = {
      {"A.M22", {100, 200, 300}, "B.M44", {100, 150, 200, 250, 300}},
      {"A.M16", {0, 300}, "B.M48", {0, 150, 150, 300}},
      {"A.M44", {10, 20, 30, 40}, "B.M22", {10, 30}},
      {"A.M22", {-3, 0}, "B.M44", {-3, -1, 0}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file(c.input), be16(c.in));
    RunResult r = run_rpkt({c.input, c.output}, dir.path());
    EXPECT_EQ(r.status, 0) << c.output;
    EXPECT_EQ(read_file(dir.file(c.output)), be16(c.out)) << c.output;
  }
}

std::vector<std::string> files_under(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(dir.path()))
    if (entry.is_regular_file())
      names.push_back(
          entry.path().lexically_relative(dir.path()).generic_string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(E2eConversion, OutputNaming) {
  struct Case {
    std::vector<std::string> args;
    const char* input;
    std::string bytes;
    const char* output;  // the only file the run may add
  };
  const std::string wav_m22 = wav_header(1, 22050, 16, 2) + "\1\2";
  const std::vector<Case> cases = {
      {{"A.PHL"}, "A.PHL", "\1\2\3\4", "A.S44"},
      {{"a.phl"}, "a.phl", "\1\2\3\4", "a.S44"},
      {{"SONG.S44"}, "SONG.S44", "\1\2\3\4", "SONG.WAV"},
      {{"SONG.WAV"}, "SONG.WAV", wav_m22, "SONG.M22"},
      {{"take.1.S44"}, "take.1.S44", "\1\2\3\4", "take.1.WAV"},
      {{"take.m22.S44"}, "take.m22.S44", "\1\2\3\4", "take.m22.WAV"},
      {{"rec.S44.WAV"}, "rec.S44.WAV", wav_m22, "rec.S44.M22"},
      {{"take.M22.PHL"}, "take.M22.PHL", "\1\2\3\4", "take.M22.S44"},
      {{"-m", "-f5", "A.PC8"}, "A.PC8", "\1\2", "A.M16"},
      {{"sub/A.PHL"}, "sub/A.PHL", "\1\2\3\4", "sub/A.S44"},
      {{"A.P16", "OUT.RAW"}, "A.P16", "\1\2\3\4", "OUT.S44"},
      {{"A.PC8", "OUT"}, "A.PC8", "\1\2", "OUT.S44"},
      {{"A.PHL", "OUT."}, "A.PHL", "\1\2\3\4", "OUT.S44"},
      {{"-f3", "A.PHL", "B.xyz"}, "A.PHL", "\1\2\3\4", "B.S24"},
      {{"sub/A.M22", "sub/B"}, "sub/A.M22", "\1\2", "sub/B.WAV"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("sub"));
    write_file(dir.file(c.input), c.bytes);
    RunResult r = run_rpkt(c.args, dir.path());
    EXPECT_EQ(r.status, 0) << c.output;
    std::vector<std::string> expected = {c.input, c.output};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_under(dir), expected);
    EXPECT_NE(r.out.find(sjis("出力ＰＣＭ[") + c.output + "]\n"),
              std::string::npos)
        << c.output;
  }
}

}  // namespace
}  // namespace rpkt_test
