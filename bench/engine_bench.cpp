// Bytes of input per second through one 16 KiB chunk at a time, for every
// coding pair, both channel directions, a volume and several rate pairs;
// each case once through the reference engine and once through the
// converter chosen for it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "driver/buffer_size.h"
#include "engine/engine.h"
#include "engine/specialised.h"
#include "support/settings_builder.h"

namespace {

using rpkt::ConvSettings;

using rpkt_test::SettingsBuilder;
using rpkt_test::SideFormat;

const std::vector<uint8_t>& chunk() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(rpkt::kChunkSize);
    std::mt19937 random(1);
    for (uint8_t& x : b) x = static_cast<uint8_t>(random());
    return b;
  }();
  return bytes;
}

void convert_chunks(benchmark::State& bench, ConvSettings settings,
                    rpkt::ChunkConverter convert) {
  std::vector<uint8_t> out(rpkt::output_buffer_size(settings));
  rpkt::EngineState state;
  const std::vector<uint8_t>& in = chunk();
  for (auto _ : bench) {
    benchmark::DoNotOptimize(
        convert(settings, state, in.data(), rpkt::kChunkSize, out.data()));
    benchmark::ClobberMemory();
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) *
                          rpkt::kChunkSize);
}

void add(const std::string& name, const SideFormat& in, const SideFormat& out,
         int16_t volume = rpkt::kUnityVolume) {
  const ConvSettings settings =
      SettingsBuilder().in(in).out(out).volume(volume).build();
  benchmark::RegisterBenchmark(("reference/" + name).c_str(), convert_chunks,
                               settings, &rpkt::convert_chunk);
  benchmark::RegisterBenchmark(("chosen/" + name).c_str(), convert_chunks,
                               settings,
                               rpkt::select_chunk_converter(settings));
}

std::string coding_name(rpkt::SampleCoding c) {
  return c == rpkt::kCoding8Bit    ? "8"
         : c == rpkt::kCoding16Low ? "16le"
                                   : "16be";
}

void register_all() {
  using rpkt::kSigned;
  using rpkt::kUnsigned;
  const rpkt::SampleCoding codings[] = {rpkt::kCoding8Bit, rpkt::kCoding16Low,
                                        rpkt::kCoding16High};
  // Format only, stereo 44.1 kHz; 8-bit sides unsigned as in a WAV file.
  const SideFormat stereo = SideFormat().with_channels(2);
  const auto wav_side = [&](rpkt::SampleCoding coding) {
    return stereo.with_coding(coding).with_sign(
        coding == rpkt::kCoding8Bit ? kUnsigned : kSigned);
  };
  for (auto in : codings)
    for (auto out : codings)
      add("format/" + coding_name(in) + ">" + coding_name(out), wav_side(in),
          wav_side(out));
  const SideFormat s44 = stereo.with_coding(rpkt::kCoding16High);
  const SideFormat m44 = s44.with_channels(1);
  add("channels/mono>stereo", m44, s44);
  add("channels/stereo>mono", s44, m44);
  add("volume/128", s44, s44, 128);
  const rpkt::RateCode pairs[][2] = {{4410, 4800}, {1600, 4800}, {2205, 4410},
                                     {4800, 4410}, {4410, 2205}, {4800, 1600}};
  for (const auto& pair : pairs)
    add("rate/" + std::to_string(pair[0]) + ">" + std::to_string(pair[1]),
        s44.with_rate(pair[0]), s44.with_rate(pair[1]));
  add("job/S44>M22", s44, m44.with_rate(2205));
  add("job/M16>S48", m44.with_rate(1600), s44.with_rate(4800));
  add("job/M44>S48", m44, s44.with_rate(4800));
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
