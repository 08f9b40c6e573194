// The converter chosen for a run must give the reference engine's bytes and
// leave its state, chunk after chunk, for every shape of run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/reference.h"
#include "engine/select_converter.h"
#include "support/run_binary.h"
#include "support/settings_builder.h"

namespace rpkt {
namespace {

using rpkt_test::SettingsBuilder;

constexpr RateCode kRates[] = {16000, 22050, 24000, 32000, 44100, 48000};
constexpr int16_t kVolumes[] = {0, 128, 255, 512, -256, 32767};

std::string describe(const ConvSettings& s) {
  std::string text;
  for (int side = 0; side < 2; ++side)
    text += "coding " + std::to_string(s.coding[side]) + " channels " +
            std::to_string(s.channels[side]) + " rate " +
            std::to_string(s.rate[side]) + " sign " +
            std::to_string(s.sign[side]) + (side == 0 ? " -> " : "");
  return text + " volume " + std::to_string(s.volume);
}

// Random bytes; for a float input, floats or doubles that are mostly within
// -1..1 and on every half step of 1/32768, so that many are ties, stored in
// the coding's byte order.
void fill_input(std::vector<uint8_t>& in, SampleCoding coding,
                std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  for (uint8_t& b : in) b = static_cast<uint8_t>(byte(random));
  const bool single = coding == kCodingFloat32 || coding == kCodingFloat32High;
  const bool twice = coding == kCodingFloat64 || coding == kCodingFloat64High;
  if (!single && !twice) return;
  const bool high_first =
      coding == kCodingFloat32High || coding == kCodingFloat64High;
  const size_t width = single ? 4 : 8;
  std::uniform_int_distribution<int32_t> step(-70000, 70000);
  for (size_t at = 0; at + width <= in.size(); at += width) {
    if (byte(random) < 16) continue;  // some stay random: NaN, huge, tiny
    const double value = static_cast<double>(step(random)) / 65536.0;
    uint64_t bits;
    if (single) {
      const float narrow = static_cast<float>(value);
      uint32_t single_bits;
      std::memcpy(&single_bits, &narrow, sizeof single_bits);
      bits = single_bits;
    } else {
      std::memcpy(&bits, &value, sizeof bits);
    }
    for (size_t i = 0; i < width; ++i)
      in[at + (high_first ? width - 1 - i : i)] =
          static_cast<uint8_t>(bits >> 8 * i);
  }
}

// Feeds the same input, cut into the same random chunks (of odd sizes too,
// so that some end inside a frame), to both engines.
void expect_same_stream(const ConvSettings& settings, std::mt19937& random) {
  SCOPED_TRACE(describe(settings));
  const ChunkConverter converter = select_chunk_converter(settings);
  std::uniform_int_distribution<int32_t> size(0, 700);
  // Every other stream starts from a state a run may leave, or (at equal
  // rates, an accumulator not 0) none leaves.
  EngineState reference_state;
  if (random() % 2) {
    const RateCode in_rate = settings.rate[kInputSide];
    const RateCode out_rate = settings.rate[kOutputSide];
    reference_state.accumulator =
        std::uniform_int_distribution<int32_t>(-in_rate, out_rate - 1)(random);
    for (int32_t& value : reference_state.prev)
      value = static_cast<int16_t>(random());
  }
  EngineState state = reference_state;
  for (int chunk = 0; chunk < 6; ++chunk) {
    const int32_t count = chunk == 2 ? 0 : size(random);
    std::vector<uint8_t> in(static_cast<size_t>(count) + 4);
    fill_input(in, settings.coding[kInputSide], random);
    // Room for the most a frame can yield: a midpoint three times (or as
    // many as a steeper rise takes) and the frame itself, 16-bit samples in
    // every output channel, from one 8-bit input byte.
    const size_t rise = static_cast<size_t>(settings.rate[kOutputSide] /
                                            settings.rate[kInputSide]) +
                        1;
    const size_t out_channels =
        static_cast<size_t>(settings.channels[kOutputSide]);
    std::vector<uint8_t> expected(
        (static_cast<size_t>(count) * 8 * out_channels + 64) * rise, 0xAA);
    std::vector<uint8_t> got(expected.size(), 0xAA);
    const int32_t expected_size = convert_chunk(
        settings, reference_state, in.data(), count, expected.data());
    const int32_t got_size = converter(state, in.data(), count, got.data());
    ASSERT_EQ(got_size, expected_size) << "chunk " << chunk;
    ASSERT_EQ(got, expected) << "chunk " << chunk;
    ASSERT_EQ(state.accumulator, reference_state.accumulator);
    for (int c = 0; c < settings.channels[kOutputSide]; ++c)
      ASSERT_EQ(state.prev[c], reference_state.prev[c]) << "channel " << c;
  }
}

// Every coding pair, channel pair, volume or none and rate pair, with the
// signs and the volume drawn at random; the outputs wider than 16 bits at
// 24 and 32 bits (the float runs are held to the reference by the fuzz
// targets, which take any NaN for another).
TEST(EngineEquivalence, EveryShapeOfRunMatchesTheReference) {
  std::mt19937 random(20240607);
  std::uniform_int_distribution<int> coin(0, 1);
  std::uniform_int_distribution<size_t> pick_volume(0, std::size(kVolumes) - 1);
  const SampleCoding codings[] = {kCoding8Bit, kCoding16Low, kCoding16High,
                                  kCoding24Low, kCoding32High};
  const SampleCoding in_codings[] = {
      kCoding8Bit,        kCoding16Low,   kCoding16High,      kCoding24Low,
      kCoding32Low,       kCodingFloat32, kCoding24High,      kCoding32High,
      kCodingFloat32High, kCodingFloat64, kCodingFloat64High, kCodingMuLaw,
      kCodingALaw};
  for (SampleCoding in_coding : in_codings)
    for (SampleCoding out_coding : codings)
      for (int in_channels = 1; in_channels <= 2; ++in_channels)
        for (int out_channels = 1; out_channels <= 2; ++out_channels)
          for (bool volume : {false, true})
            for (RateCode in_rate : kRates)
              for (RateCode out_rate : kRates) {
                const SignMode in_sign = coin(random) ? kUnsigned : kSigned;
                const SignMode out_sign = coin(random) ? kUnsigned : kSigned;
                ConvSettings settings =
                    SettingsBuilder()
                        .in({in_coding, in_channels, in_rate, in_sign})
                        .out({out_coding, out_channels, out_rate, out_sign})
                        .build();
                if (volume) settings.volume = kVolumes[pick_volume(random)];
                expect_same_stream(settings, random);
                if (HasFatalFailure()) return;
              }
}

// Counts past two, which the kernels leave to the general path and the
// wide run takes as values: every input coding (a wide one narrowed first
// for an 8- or 16-bit output), N to N, N to one and one to N.
TEST(EngineEquivalence, ChannelCountsPastTwoMatchTheReference) {
  std::mt19937 random(6);
  const int pairs[][2] = {{3, 3}, {6, 6}, {8, 8}, {4, 1}, {6, 1}, {1, 8}};
  const RateCode rates[][2] = {{44100, 44100}, {22050, 48000}, {48000, 16000}};
  for (SampleCoding in_coding :
       {kCoding8Bit, kCoding16Low, kCoding16High, kCoding24Low, kCoding32High,
        kCodingFloat32, kCodingFloat64High, kCodingMuLaw, kCodingALaw})
    for (SampleCoding out_coding : {kCoding8Bit, kCoding16Low, kCoding16High,
                                    kCoding24Low, kCoding32High})
      for (const auto& pair : pairs)
        for (const auto& rate : rates) {
          ConvSettings settings =
              SettingsBuilder()
                  .in({in_coding, pair[0], rate[0], kSigned})
                  .out({out_coding, pair[1], rate[1], kUnsigned})
                  .build();
          settings.volume = random() % 2 ? kUnityVolume : 300;
          expect_same_stream(settings, random);
          if (HasFatalFailure()) return;
        }
}

// Rates other than the six: courses made when the run asks for them, a
// rise past three times (no kernel), and a course too long to make.
TEST(EngineEquivalence, OtherRatePairsMatchTheReference) {
  std::mt19937 random(11025);
  const RateCode pairs[][2] = {
      {96000, 44100}, {44100, 8000},   {11025, 48000}, {8000, 22050},
      {88200, 96000}, {192000, 48000}, {8000, 384000}, {384000, 383999},
      {22050, 11025}, {12345, 23456},  {48000, 96000}, {44100, 88200}};
  for (const auto& pair : pairs)
    for (SampleCoding in_coding : {kCoding16High, kCoding8Bit, kCoding24Low})
      for (int in_channels = 1; in_channels <= 2; ++in_channels)
        for (int out_channels = 1; out_channels <= 2; ++out_channels) {
          ConvSettings settings =
              SettingsBuilder()
                  .in({in_coding, in_channels, pair[0], kSigned})
                  .out({kCoding16Low, out_channels, pair[1], kSigned})
                  .build();
          expect_same_stream(settings, random);
          if (HasFatalFailure()) return;
        }
}

// A whole run writes what the reference makes of the input in 16 KiB
// chunks, however the output is cut into blocks behind a header or not.
TEST(EngineEquivalence, WholeRunWritesTheReferenceStream) {
  struct Job {
    std::vector<std::string> args;
    std::string output;
    size_t header;
    ConvSettings settings;
  };
  const Job jobs[] = {
      {{"in.S44", "out.WAV"},
       "out.WAV",
       44,
       SettingsBuilder()
           .in({kCoding16High, 2, 44100, kSigned})
           .out({kCoding16Low, 2, 44100, kSigned})
           .build()},
      {{"in.PC8", "out.WAV"},
       "out.WAV",
       44,
       SettingsBuilder()
           .in({kCoding8Bit, 2, 44100, kSigned})
           .out({kCoding8Bit, 2, 44100, kUnsigned})
           .build()},
      {{"in.M16", "-s", "-f0", "out.WAV"},
       "out.WAV",
       44,
       SettingsBuilder()
           .in({kCoding16High, 1, 16000, kSigned})
           .out({kCoding16Low, 2, 48000, kSigned})
           .build()},
      {{"in.M44", "out.S48"},
       "out.S48",
       0,
       SettingsBuilder()
           .in({kCoding16High, 1, 44100, kSigned})
           .out({kCoding16High, 2, 48000, kSigned})
           .build()},
      {{"in.S44", "out.M22"},
       "out.M22",
       0,
       SettingsBuilder()
           .in({kCoding16High, 2, 44100, kSigned})
           .out({kCoding16High, 1, 22050, kSigned})
           .build()},
  };
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string input(5 * 16384 + 1001, '\0');
  for (char& c : input) c = static_cast<char>(byte(random));

  for (const Job& job : jobs) {
    SCOPED_TRACE(job.args[0] + " -> " + job.output);
    rpkt_test::TempDir dir;
    rpkt_test::write_file(dir.file(job.args[0]), input);
    const rpkt_test::RunResult result =
        rpkt_test::run_rpkt(job.args, dir.path());
    ASSERT_EQ(result.status, 0) << result.out;

    std::string expected;
    EngineState state;
    std::vector<uint8_t> out(16384 * 16);
    for (size_t at = 0; at < input.size(); at += 16384) {
      const int32_t count =
          static_cast<int32_t>(std::min<size_t>(16384, input.size() - at));
      const int32_t produced =
          convert_chunk(job.settings, state,
                        reinterpret_cast<const uint8_t*>(input.data() + at),
                        count, out.data());
      expected.append(reinterpret_cast<const char*>(out.data()),
                      static_cast<size_t>(produced));
    }
    const std::string written = rpkt_test::read_file(dir.file(job.output));
    ASSERT_EQ(written.size(), job.header + expected.size());
    EXPECT_TRUE(written.compare(job.header, std::string::npos, expected) == 0);
  }
}

}  // namespace
}  // namespace rpkt
