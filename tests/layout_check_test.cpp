// The layout check on small generated signals: a speech-like mono take
// and a two-channel mix, written in their right layout and in each wrong
// one; the vector sums against the plain ones; the same report however the
// bytes are split, and on a thread of its own.
#include "check/layout_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "check/layout_equal.h"
#include "check/threaded_check.h"

namespace rpkt {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFrames = 3 * 22050;  // 3 seconds at 22.05 kHz

int16_t clamp16(double v) {
  return static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, v)));
}

// A voice: harmonics of a gliding pitch under a syllable envelope, and a
// little breath noise.
std::vector<int16_t> speech_like(double gain = 1.0) {
  std::vector<int16_t> out(kFrames);
  std::mt19937 random(3);
  std::normal_distribution<double> breath(0.0, 60.0);
  double phase = 0;
  for (int i = 0; i < kFrames; ++i) {
    const double t = i / 22050.0;
    phase += 2 * kPi * (140 + 60 * std::sin(2 * kPi * 0.7 * t)) / 22050.0;
    const double envelope = std::max(0.0, std::sin(2 * kPi * 3.1 * t));
    double v = 0;
    for (int h = 1; h <= 12; ++h) v += std::sin(h * phase) * 3000.0 / h;
    out[i] = clamp16(gain * (envelope * v + breath(random)));
  }
  return out;
}

// Two channels of a chord, each with its own weights and a delayed echo
// of the other, interleaved.
std::vector<int16_t> stereo_mix() {
  std::vector<int16_t> out(2 * kFrames);
  const double tones[] = {220.0, 277.2, 329.6, 440.0};
  for (int i = 0; i < kFrames; ++i) {
    const double t = i / 22050.0;
    double left = 0, right = 0;
    for (int k = 0; k < 4; ++k) {
      left += std::sin(2 * kPi * tones[k] * t) * (2500 + 700 * k);
      right +=
          std::sin(2 * kPi * tones[k] * (t - 0.011) + k) * (5000 - 900 * k);
    }
    out[2 * i] = clamp16(left);
    out[2 * i + 1] = clamp16(right + 0.3 * left);
  }
  return out;
}

// Samples written as `coding` (8-bit: the high byte), offset binary when
// `offset`.
std::vector<uint8_t> written(const std::vector<int16_t>& samples,
                             SampleCoding coding, bool offset = false) {
  std::vector<uint8_t> bytes;
  for (int16_t s : samples) {
    const uint16_t bits = static_cast<uint16_t>(s) ^ (offset ? 0x8000 : 0);
    const auto high = static_cast<uint8_t>(bits >> 8);
    const auto low = static_cast<uint8_t>(bits);
    if (coding == kCoding8Bit) {
      bytes.push_back(high);
    } else if (coding == kCoding16High) {
      bytes.insert(bytes.end(), {high, low});
    } else {
      bytes.insert(bytes.end(), {low, high});
    }
  }
  return bytes;
}

RawLayout layout(SampleCoding coding, int channels) {
  return RawLayout{coding, kSigned, channels, 22050};
}

LayoutReport check(const std::vector<uint8_t>& bytes, const RawLayout& claim) {
  LayoutCheck check(claim);
  check.feed(bytes.data(), bytes.size());
  return check.finish();
}

std::string kinds(const LayoutReport& report) {
  std::string out;
  for (const LayoutFinding& f : report.findings)
    out += std::string(out.empty() ? "" : " ") + finding_key(f.kind);
  return out;
}

TEST(LayoutCheck, EachWrongLayoutGivesItsFindingAndTheRightOneNone) {
  const std::vector<int16_t> mono = speech_like(), stereo = stereo_mix();
  const auto be = kCoding16High, le = kCoding16Low, b8 = kCoding8Bit;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    RawLayout claim;
    const char* kinds;
    RawLayout fitted;
  } cases[] = {
      {"mono, right", written(mono, be), layout(be, 1), "", layout(be, 1)},
      {"mono, right, low first", written(mono, le), layout(le, 1), "",
       layout(le, 1)},
      {"mono, right, 8-bit", written(mono, b8), layout(b8, 1), "",
       layout(b8, 1)},
      {"stereo, right", written(stereo, be), layout(be, 2), "", layout(be, 2)},
      {"stereo, right, 8-bit", written(stereo, b8), layout(b8, 2), "",
       layout(b8, 2)},
      {"mono, swapped", written(mono, le), layout(be, 1), "byte_order",
       layout(le, 1)},
      {"stereo, swapped", written(stereo, be), layout(le, 2), "byte_order",
       layout(be, 2)},
      {"mono, offset binary",
       written(mono, be, true),
       layout(be, 1),
       "sign",
       {be, kUnsigned, 1, 22050}},
      {"stereo, 8-bit offset binary",
       written(stereo, b8, true),
       layout(b8, 2),
       "sign",
       {b8, kUnsigned, 2, 22050}},
      {"mono, 8-bit as 16-bit", written(mono, b8), layout(be, 1), "width",
       layout(b8, 1)},
      {"stereo, 8-bit as 16-bit", written(stereo, b8), layout(le, 2), "width",
       layout(b8, 2)},
      {"mono, 16-bit as 8-bit", written(mono, be), layout(b8, 1), "width",
       layout(be, 1)},
      {"stereo, 16-bit low first as 8-bit", written(stereo, le), layout(b8, 2),
       "width", layout(le, 2)},
      {"mono as stereo", written(mono, be), layout(be, 2), "channels",
       layout(be, 1)},
      {"stereo as mono", written(stereo, be), layout(be, 1), "channels",
       layout(be, 2)},
      {"8-bit stereo as mono", written(stereo, b8), layout(b8, 1), "channels",
       layout(b8, 2)},
      {"mono, swapped and offset binary",
       written(mono, le, true),
       layout(be, 1),
       "byte_order sign",
       {le, kUnsigned, 1, 22050}},
  };
  for (const auto& c : cases) {
    const LayoutReport report = check(c.bytes, c.claim);
    EXPECT_EQ(kinds(report), c.kinds) << c.name;
    EXPECT_TRUE(report.fitted == c.fitted) << c.name;
  }
}

TEST(LayoutCheck, FindingsCarryTheirMeasureAndTheLayoutThatFits) {
  const LayoutReport swapped =
      check(written(speech_like(), kCoding16Low), layout(kCoding16High, 1));
  ASSERT_EQ(swapped.findings.size(), 1u);
  EXPECT_GT(swapped.findings[0].measure, 10000u);  // ten times smoother
  EXPECT_EQ(swapped.findings[0].better.coding, kCoding16Low);
  const LayoutReport offset =
      check(written(speech_like(), kCoding8Bit, true), layout(kCoding8Bit, 1));
  ASSERT_EQ(offset.findings.size(), 1u);
  EXPECT_GT(offset.findings[0].measure, 800u);  // near full scale
  EXPECT_EQ(offset.findings[0].better.sign, kUnsigned);
}

TEST(LayoutCheck, DualMonoSilenceAndClipping) {
  const std::vector<int16_t> mono = speech_like();
  std::vector<int16_t> twice;
  for (int16_t s : mono) twice.insert(twice.end(), {s, s});
  const std::vector<int16_t> loud = speech_like(16.0);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    RawLayout claim;
    const char* kinds;
  } cases[] = {
      {"mono take stored twice", written(twice, kCoding16High),
       layout(kCoding16High, 2), "dual_mono"},
      {"zeros", std::vector<uint8_t>(40000, 0), layout(kCoding16High, 2),
       "silence"},
      {"dither", written(std::vector<int16_t>(40000, 0), kCoding16Low),
       layout(kCoding16Low, 1), "silence"},
      {"8-bit offset binary silence", std::vector<uint8_t>(40000, 0x80),
       layout(kCoding8Bit, 1), "sign silence"},
      {"clipped", written(loud, kCoding16High), layout(kCoding16High, 1),
       "clipping"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kinds(check(c.bytes, c.claim)), c.kinds) << c.name;
}

TEST(LayoutCheck, NoiseAndShortInputsTellNothing) {
  std::vector<uint8_t> noise(200000);
  std::mt19937 random(5);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  for (const RawLayout& claim :
       {layout(kCoding16High, 1), layout(kCoding16Low, 2),
        layout(kCoding8Bit, 1), layout(kCoding8Bit, 2)})
    EXPECT_EQ(kinds(check(noise, claim)), "") << claim.coding;
  // 2,000 swapped samples: too few to judge.
  std::vector<uint8_t> few = written(speech_like(), kCoding16Low);
  few.resize(4000);
  EXPECT_EQ(kinds(check(few, layout(kCoding16High, 1))), "");
}

TEST(LayoutCheck, FindsAContainerHeaderAfterLeadingBytes) {
  const std::vector<uint8_t> samples = written(speech_like(), kCoding16High);
  const auto with_header = [&](size_t at, const std::string& header) {
    std::vector<uint8_t> bytes = samples;
    std::memcpy(bytes.data() + at, header.data(), header.size());
    return bytes;
  };
  const std::string size("\x24\x00\x00\x00", 4);
  const std::string streaminfo("\x00\x00\x00\x22", 4);
  const struct {
    const char* name;
    size_t at;
    std::string header;
    FormatCode found;
  } cases[] = {
      {"WAV", 100, "RIFF" + size + "WAVE", kFormatWAV},
      {"AIFF-C", 16383, "FORM" + size + "AIFC", kFormatAIFF},
      {"FLAC", 5000, "fLaC" + streaminfo + "\x10\x00\x10\x00", kFormatFLAC},
      {"FLAC tag alone", 5000, "fLaC" + size + "abcd", kNoFormat},
      {"another RIFF form", 100, "RIFF" + size + "AVI ", kNoFormat},
  };
  for (const auto& c : cases) {
    const LayoutReport report =
        check(with_header(c.at, c.header), layout(kCoding16High, 1));
    const auto found =
        std::find_if(report.findings.begin(), report.findings.end(),
                     [](const LayoutFinding& f) {
                       return f.kind == FindingKind::kSignature;
                     });
    if (c.found == kNoFormat) {
      EXPECT_TRUE(found == report.findings.end()) << c.name;
      continue;
    }
    ASSERT_TRUE(found != report.findings.end()) << c.name;
    EXPECT_EQ(found->container, c.found) << c.name;
    EXPECT_EQ(found->measure, c.at) << c.name;
  }
}

// Each vector path against the plain one on `bytes` (a pair of history,
// then the pairs), for the counts of pairs given.
void expect_plain_sums(const std::vector<uint8_t>& bytes,
                       const std::vector<size_t>& counts) {
  for (SumsPath path : {SumsPath::kSse2, SumsPath::kAvx2}) {
    if (!sums_path_runs(path)) continue;
    const int p = static_cast<int>(path);
    for (size_t pairs : counts) {
      for (bool high_first : {false, true}) {
        LayoutSums vector, plain;
        add_16bit_pairs_on(path, bytes.data() + 4, pairs, high_first, vector);
        add_16bit_pairs_on(SumsPath::kPlain, bytes.data() + 4, pairs,
                           high_first, plain);
        EXPECT_TRUE(same_sums(vector, plain))
            << p << " " << pairs << high_first;
      }
      LayoutSums vector, plain;
      add_8bit_pairs_on(path, bytes.data() + 2, 2 * pairs, vector);
      add_8bit_pairs_on(SumsPath::kPlain, bytes.data() + 2, 2 * pairs, plain);
      EXPECT_TRUE(same_sums(vector, plain)) << p << " " << pairs;
    }
  }
}

TEST(LayoutSums, EachVectorPathGivesThePlainSums) {
  // Random bytes with runs of extremes, zeros and equal pairs: every count
  // of pairs up to a few of the widest vectors.
  std::vector<uint8_t> bytes(4 + 4 * 80);
  std::mt19937 random(9);
  const uint8_t special[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = random() % 3 == 0 ? special[random() % 6]
                                 : static_cast<uint8_t>(random());
  std::vector<size_t> counts;
  for (size_t pairs = 0; pairs <= 80; ++pairs) counts.push_back(pairs);
  expect_plain_sums(bytes, counts);
  // Several rounds of 16 KiB, most samples at full scale, at the middle or
  // repeated, for the counts kept in 16-bit lanes within a round.
  const uint16_t extreme[] = {0x7FFF, 0x8000, 0x8001, 0x0000,
                              0x0001, 0xFFFF, 0x7FFE, 0x8002};
  std::vector<uint8_t> rounds;
  while (rounds.size() < 4 + 4 * 12000) {
    const uint16_t sample = random() % 4 == 0 ? static_cast<uint16_t>(random())
                                              : extreme[random() % 8];
    for (size_t run = random() % 3; run < 3; ++run)
      rounds.insert(rounds.end(), {static_cast<uint8_t>(sample >> 8),
                                   static_cast<uint8_t>(sample)});
  }
  expect_plain_sums(rounds, {12000, 11999, 8193});
}

TEST(LayoutCheck, SameReportHoweverTheBytesAreSplit) {
  std::vector<uint8_t> bytes = written(stereo_mix(), kCoding16Low);
  bytes.push_back(0x12);  // half a sample at the end
  const std::string header = "RIFF1234WAVE";
  std::memcpy(bytes.data() + 16380, header.data(), header.size());
  for (SampleCoding coding : {kCoding16High, kCoding8Bit}) {
    LayoutCheck whole(layout(coding, 2));
    whole.feed(bytes.data(), bytes.size());
    LayoutSums whole_sums;
    const LayoutReport expected = whole.finish(&whole_sums);
    for (size_t piece : {1, 3, 4097, 16384}) {
      LayoutCheck split(layout(coding, 2));
      for (size_t at = 0; at < bytes.size(); at += piece)
        split.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
      LayoutSums sums;
      const LayoutReport report = split.finish(&sums);
      EXPECT_TRUE(same_sums(sums, whole_sums)) << piece;
      EXPECT_EQ(kinds(report), kinds(expected)) << piece;
      ASSERT_EQ(report.findings.size(), expected.findings.size());
      for (size_t i = 0; i < report.findings.size(); ++i)
        EXPECT_EQ(report.findings[i].measure, expected.findings[i].measure);
    }
  }
}

TEST(ThreadedLayoutCheck, GivesThePlainChecksReportHoweverFed) {
  // Past the bytes checked in the caller's thread and several rounds of
  // the slots: the mix repeated, with noise in its low bytes so that no
  // two slots are alike, a header across the seam of two slots and half a
  // sample at the end.
  const std::vector<uint8_t> mix = written(stereo_mix(), kCoding16Low);
  const size_t size =
      kCheckInCallerBytes + (2 * kCheckSlots + 1) * kCheckSlotBytes / 2 + 1;
  std::vector<uint8_t> bytes(size);
  std::mt19937 random(5);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(mix[i % mix.size()] ^
                                    (i % 2 == 0 ? random() % 8 : 0));
  const std::string header = "RIFF1234WAVE";
  std::memcpy(bytes.data() + kCheckInCallerBytes + 2 * kCheckSlotBytes - 5,
              header.data(), header.size());
  // The sizes in use with one worker, two and none; and slots of a few
  // KiB (odd ones rounded up to whole pairs), the header again across a
  // seam, for many rounds of the slots between three workers.
  const CheckThreading threadings[] = {
      {kCheckInCallerBytes, kCheckSlotBytes, 1},
      {kCheckInCallerBytes, kCheckSlotBytes, 2},
      {kCheckInCallerBytes, kCheckSlotBytes, 0},
      {1000, 4096, 2},
      {0, 4094, 3},
  };
  for (SampleCoding coding : {kCoding16Low, kCoding8Bit}) {
    LayoutCheck plain(layout(coding, 2));
    plain.feed(bytes.data(), bytes.size());
    LayoutSums plain_sums;
    const LayoutReport expected = plain.finish(&plain_sums);
    ASSERT_FALSE(expected.findings.empty());
    for (const CheckThreading& t : threadings) {
      for (size_t piece :
           {size_t{1}, size_t{3}, size_t{4097}, size_t{16384}, t.slot_bytes - 1,
            t.slot_bytes, t.slot_bytes + 5, size}) {
        ThreadedLayoutCheck threaded(layout(coding, 2), t);
        for (size_t at = 0; at < size; at += piece)
          threaded.feed(bytes.data() + at, std::min(piece, size - at));
        LayoutSums sums;
        const std::string name =
            std::to_string(coding) + " " + std::to_string(t.slot_bytes) + "/" +
            std::to_string(t.workers) + " " + std::to_string(piece);
        EXPECT_TRUE(same_report(threaded.finish(&sums), expected)) << name;
        EXPECT_TRUE(same_sums(sums, plain_sums)) << name;
      }
      // A small input, and one left unfinished with slots still to check.
      ThreadedLayoutCheck small(layout(coding, 2), t);
      small.feed(mix.data(), mix.size());
      EXPECT_TRUE(same_report(small.finish(), check(mix, layout(coding, 2))));
      ThreadedLayoutCheck dropped(layout(coding, 2), t);
      dropped.feed(bytes.data(), bytes.size());
    }
  }
}

}  // namespace
}  // namespace rpkt
