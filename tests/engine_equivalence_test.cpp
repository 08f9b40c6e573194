// The converter chosen for a run must give the reference engine's bytes and
// leave its state, chunk after chunk, for every shape of run.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/specialised.h"

namespace rpkt {
namespace {

constexpr RateCode kRates[] = {1600, 2205, 2400, 3200, 4410, 4800};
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

// Feeds the same random bytes, cut into the same random chunks (of odd
// sizes too, so that some end inside a frame), to both engines.
void expect_same_stream(const ConvSettings& settings, std::mt19937& random) {
  SCOPED_TRACE(describe(settings));
  const ChunkConverter converter = select_chunk_converter(settings);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int32_t> size(0, 700);
  EngineState reference_state;
  EngineState state;
  for (int chunk = 0; chunk < 6; ++chunk) {
    const int32_t count = chunk == 2 ? 0 : size(random);
    std::vector<uint8_t> in(static_cast<size_t>(count) + 4);
    for (uint8_t& b : in) b = static_cast<uint8_t>(byte(random));
    // Room for the most a frame can yield: a midpoint three times and the
    // frame itself, 16-bit stereo, from one 8-bit mono input byte.
    std::vector<uint8_t> expected(static_cast<size_t>(count) * 16 + 64, 0xAA);
    std::vector<uint8_t> got(expected.size(), 0xAA);
    const int32_t expected_size = convert_chunk(
        settings, reference_state, in.data(), count, expected.data());
    const int32_t got_size =
        converter(settings, state, in.data(), count, got.data());
    ASSERT_EQ(got_size, expected_size) << "chunk " << chunk;
    ASSERT_EQ(got, expected) << "chunk " << chunk;
    ASSERT_EQ(state.accumulator, reference_state.accumulator);
    ASSERT_EQ(state.prev_left, reference_state.prev_left);
    ASSERT_EQ(state.prev_right, reference_state.prev_right);
  }
}

// Every coding pair, channel pair, volume or none and rate pair, with the
// signs and the volume drawn at random.
TEST(EngineEquivalence, EveryShapeOfRunMatchesTheReference) {
  std::mt19937 random(20240607);
  std::uniform_int_distribution<int> coin(0, 1);
  std::uniform_int_distribution<size_t> pick_volume(0, std::size(kVolumes) - 1);
  const SampleCoding codings[] = {kCoding8Bit, kCoding16Low, kCoding16High};
  for (SampleCoding in_coding : codings)
    for (SampleCoding out_coding : codings)
      for (int in_channels = 1; in_channels <= 2; ++in_channels)
        for (int out_channels = 1; out_channels <= 2; ++out_channels)
          for (bool volume : {false, true})
            for (RateCode in_rate : kRates)
              for (RateCode out_rate : kRates) {
                ConvSettings settings;
                settings.coding[kInputSide] = in_coding;
                settings.coding[kOutputSide] = out_coding;
                settings.channels[kInputSide] = in_channels;
                settings.channels[kOutputSide] = out_channels;
                settings.rate[kInputSide] = in_rate;
                settings.rate[kOutputSide] = out_rate;
                settings.sign[kInputSide] = coin(random) ? kUnsigned : kSigned;
                settings.sign[kOutputSide] = coin(random) ? kUnsigned : kSigned;
                if (volume) settings.volume = kVolumes[pick_volume(random)];
                expect_same_stream(settings, random);
                if (HasFatalFailure()) return;
              }
}

}  // namespace
}  // namespace rpkt
