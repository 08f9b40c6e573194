// Runs wider than 16 bits at equal rates and channels, against a plain
// model of the samples: the volume step at 24 bits (the product in 64
// bits, the quotient toward zero, wrapped at 24 bits) and the integer
// samples of the run's own coding passed unchanged, for every count of
// samples up to a few vector steps, so that every tail is converted.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/select_converter.h"
#include "support/settings_builder.h"

namespace rpkt {
namespace {

using rpkt_test::SettingsBuilder;

int32_t load(const uint8_t* at, int bytes) {
  uint32_t bits = 0;
  for (int b = 0; b < bytes; ++b) bits |= static_cast<uint32_t>(at[b]) << 8 * b;
  const int shift = 32 - 8 * bytes;
  return static_cast<int32_t>(bits << shift) >> shift;
}

// The model's bytes of `in` at `volume`, and the last frame's values.
std::vector<uint8_t> model(const std::vector<uint8_t>& in, int bytes,
                           int16_t volume) {
  std::vector<uint8_t> out(in.size());
  for (size_t at = 0; at < in.size(); at += bytes) {
    const int64_t value = load(&in[at], bytes);
    const int64_t scaled =
        volume == kUnityVolume ? value : volume * value / 256;
    for (int b = 0; b < bytes; ++b)
      out[at + b] =
          static_cast<uint8_t>(static_cast<uint64_t>(scaled) >> 8 * b);
  }
  return out;
}

// Random samples with the extremes and 0 among them.
std::vector<uint8_t> samples(size_t count, int bytes, std::mt19937& random) {
  std::vector<uint8_t> in(count * bytes);
  for (uint8_t& b : in) b = static_cast<uint8_t>(random());
  const uint32_t extremes[] = {0, 1, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u};
  for (size_t i = 0; i < count; i += 3) {
    const uint32_t top = extremes[random() % 5];
    for (int b = 0; b < bytes; ++b)
      in[i * bytes + b] = static_cast<uint8_t>(top >> (32 - 8 * bytes + 8 * b));
  }
  return in;
}

TEST(WideRun, EqualRatesGiveTheModelsSamplesAndLastFrame) {
  struct Case {
    SampleCoding coding;
    int bytes;
    int16_t volume;
  };
  const Case cases[] = {
      {kCoding24Low, 3, 128},
      {kCoding24Low, 3, 255},
      {kCoding24Low, 3, 257},
      {kCoding24Low, 3, 32767},
      {kCoding24Low, 3, 0},
      {kCoding24Low, 3, -1},
      {kCoding24Low, 3, -256},
      {kCoding24Low, 3, -32768},
      {kCoding24Low, 3, kUnityVolume},
      {kCoding32Low, 4, kUnityVolume},
      {kCoding32Low, 4, 128},
  };
  std::mt19937 random(24);
  for (const Case& c : cases)
    for (int channels : {1, 2, 3, 6, 8})
      for (size_t frames = 1; frames <= 40; ++frames) {
        SCOPED_TRACE(::testing::Message()
                     << "coding " << c.coding << " volume " << c.volume
                     << " channels " << channels << " frames " << frames);
        ConvSettings settings = SettingsBuilder()
                                    .in({c.coding, channels, 44100, kSigned})
                                    .out({c.coding, channels, 44100, kSigned})
                                    .build();
        settings.volume = c.volume;
        const ChunkConverter converter = select_chunk_converter(settings);
        const std::vector<uint8_t> in =
            samples(frames * channels, c.bytes, random);
        // A byte more than the output, which must stay as it was.
        std::vector<uint8_t> out(in.size() + 1, 0xAA);
        EngineState state;
        const int32_t written = converter(
            state, in.data(), static_cast<int32_t>(in.size()), out.data());
        const std::vector<uint8_t> expected = model(in, c.bytes, c.volume);
        ASSERT_EQ(written, static_cast<int32_t>(in.size()));
        ASSERT_EQ(out.back(), 0xAA);
        out.pop_back();
        ASSERT_EQ(out, expected);
        const uint8_t* last = &expected[(frames - 1) * channels * c.bytes];
        for (int ch = 0; ch < channels; ++ch)
          ASSERT_EQ(state.prev[ch], load(last + ch * c.bytes, c.bytes));
      }
}

}  // namespace
}  // namespace rpkt
