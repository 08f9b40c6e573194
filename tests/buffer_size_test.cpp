// Sizing the output buffer for one input chunk, and checking that the engine
// never writes past that size.
#include "driver/buffer_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/reference.h"
#include "support/settings_builder.h"

namespace rpkt {
namespace {

using rpkt_test::SettingsBuilder;
using rpkt_test::SideFormat;

TEST(OutputBufferSize, Cases) {
  struct Case {
    SideFormat in, out;  // signed: the sign changes no size
    uint32_t size;
  };
  const Case cases[] = {
      // The typical run: signed 8-bit mono 44.1 kHz to an 8-bit 48 kHz WAV.
      {{kCoding8Bit, 1, 44100}, {kCoding8Bit, 1, 48000}, 18856},
      // The largest: every step doubles and the rate triples.
      {{kCoding8Bit, 1, 16000}, {kCoding16Low, 2, 48000}, 197632},
      // The steepest rise of the rates: 16384 * 2 * 2 * 384 + 1024.
      {{kCoding8Bit, 1, 1000}, {kCoding16Low, 2, 384000}, 25166848},
      // To a 32-bit output: 16384 * 4 * 2 * 384 + 1024.
      {{kCoding8Bit, 1, 1000}, {kCoding32Low, 2, 384000}, 50332672},
      // The steepest fall: 16384 * 2 / 384 + 1024, the product first.
      {{kCoding16Low, 2, 384000}, {kCoding16Low, 2, 1000}, 1066},
      // Every step halves: 16384 / 2 / 2 * 16000 / 48000 + 1024.
      {{kCoding16High, 2, 48000}, {kCoding8Bit, 1, 16000}, 2389},
      {{kCoding16High, 1, 44100}, {kCoding8Bit, 1, 44100}, 9216},
      {{kCoding16Low, 2, 44100}, {kCoding16High, 2, 44100}, 17408},
      {{kCoding16Low, 1, 22050}, {kCoding16High, 2, 44100}, 66560},
      // A G.711 byte becomes two: as for 8-bit samples.
      {{kCodingALaw, 1, 22050}, {kCoding16High, 1, 22050}, 33792},
      // By the count of channels: 16384 / 6 + 1024, 16384 * 6 + 1024.
      {{kCoding16Low, 6, 44100}, {kCoding16Low, 1, 44100}, 3754},
      {{kCoding16Low, 1, 44100}, {kCoding16Low, 6, 44100}, 99328},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(output_buffer_size(SettingsBuilder().in(c.in).out(c.out).build()),
              c.size);
  }
}

// For every pair of rates and every change of width and channels, full
// chunks, with the engine's state carried from one to the next as in a run,
// fit the buffer sized for them; for a wide input, with the most bytes of a
// cut frame carried in besides.
TEST(OutputBufferSize, HoldsEveryFullChunk) {
  const RateCode rates[] = {16000, 22050, 24000, 32000, 44100, 48000};
  std::vector<uint8_t> in(kChunkSize + kMaxFrameBytes);
  std::mt19937 gen(5);
  for (uint8_t& b : in) b = static_cast<uint8_t>(gen());
  // Far more than any size, so an overrun is measured, not committed.
  std::vector<uint8_t> out(12 * 197632);
  const int channel_pairs[][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2},
                                  {3, 3}, {6, 1}, {1, 6}};

  for (SampleCoding in_coding :
       {kCoding8Bit, kCoding16High, kCoding24Low, kCodingFloat32,
        kCodingFloat64, kCodingMuLaw}) {
    for (SampleCoding out_coding : {kCoding8Bit, kCoding16Low}) {
      for (const auto& pair : channel_pairs) {
        const int in_channels = pair[0];
        const int out_channels = pair[1];
        const int32_t frame = frame_bytes(in_coding, in_channels);
        const int32_t count = kChunkSize + (is_wide(in_coding) ? frame - 1 : 0);
        for (RateCode in_rate : rates) {
          for (RateCode out_rate : rates) {
            const ConvSettings s =
                SettingsBuilder()
                    .in({in_coding, in_channels, in_rate})
                    .out({out_coding, out_channels, out_rate})
                    .build();
            const uint32_t size = output_buffer_size(s);
            EngineState state;
            for (int chunk = 0; chunk < 3; ++chunk) {
              int32_t n = convert_chunk(s, state, in.data(), count, out.data());
              ASSERT_LE(static_cast<uint32_t>(n), size)
                  << in_coding << "/" << in_channels << "/" << in_rate << " -> "
                  << out_coding << "/" << out_channels << "/" << out_rate
                  << " chunk " << chunk;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace rpkt
