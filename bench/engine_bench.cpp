// Bytes of input per second through one 16 KiB chunk at a time, for every
// coding pair, both channel directions, a volume and several rate pairs;
// each case once through the reference engine and once through the
// converter chosen for it. The inputs only WAV files hold (24-bit, 32-bit,
// float, double, mu-law), are timed into the fixed family's 16-bit coding,
// and a few runs wider than 16 bits at their own width.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "driver/buffer_size.h"
#include "engine/chunk_converter.h"
#include "engine/select_converter.h"
#include "support/settings_builder.h"

namespace {

using rpkt::ConvSettings;

using rpkt_test::SettingsBuilder;
using rpkt_test::SideFormat;

// Random bytes; for a float or double input, random values within -1..1,
// as audio holds (random bytes would be mostly NaN, huge or subnormal).
const std::vector<uint8_t>& chunk(rpkt::SampleCoding coding) {
  static const auto make = [](size_t width) {
    std::vector<uint8_t> b(rpkt::kChunkSize);
    std::mt19937 random(1);
    for (uint8_t& x : b) x = static_cast<uint8_t>(random());
    std::uniform_real_distribution<double> level(-1.0, 1.0);
    for (size_t at = 0; width == 4 && at < b.size(); at += 4) {
      const float value = static_cast<float>(level(random));
      std::memcpy(&b[at], &value, sizeof value);
    }
    for (size_t at = 0; width == 8 && at < b.size(); at += 8) {
      const double value = level(random);
      std::memcpy(&b[at], &value, sizeof value);
    }
    return b;
  };
  static const std::vector<uint8_t> bytes = make(0);
  static const std::vector<uint8_t> float_bytes = make(4);
  static const std::vector<uint8_t> double_bytes = make(8);
  if (coding == rpkt::kCodingFloat32) return float_bytes;
  return coding == rpkt::kCodingFloat64 ? double_bytes : bytes;
}

void convert_chunks(benchmark::State& bench, ConvSettings settings,
                    rpkt::ChunkConverter convert) {
  std::vector<uint8_t> out(rpkt::output_buffer_size(settings));
  rpkt::EngineState state;
  const std::vector<uint8_t>& in = chunk(settings.coding[rpkt::kInputSide]);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(
        convert(state, in.data(), rpkt::kChunkSize, out.data()));
    benchmark::ClobberMemory();
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) *
                          rpkt::kChunkSize);
}

// A case through the reference and through the chosen converter.
void add(const std::string& name, const SideFormat& in, const SideFormat& out,
         int16_t volume = rpkt::kUnityVolume) {
  const ConvSettings settings =
      SettingsBuilder().in(in).out(out).volume(volume).build();
  benchmark::RegisterBenchmark(("reference/" + name).c_str(), convert_chunks,
                               settings, rpkt::reference_converter(settings));
  benchmark::RegisterBenchmark(("chosen/" + name).c_str(), convert_chunks,
                               settings,
                               rpkt::select_chunk_converter(settings));
}

std::string coding_name(rpkt::SampleCoding c) {
  switch (c) {
    case rpkt::kCoding8Bit: return "8";
    case rpkt::kCoding16Low: return "16le";
    case rpkt::kCoding24Low: return "24le";
    case rpkt::kCoding32Low: return "32le";
    case rpkt::kCodingFloat32: return "float";
    case rpkt::kCoding24High: return "24be";
    case rpkt::kCodingFloat64: return "double";
    case rpkt::kCodingMuLaw: return "mu-law";
    default: return "16be";
  }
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
  // Wide WAV inputs to the fixed family.
  for (auto in :
       {rpkt::kCoding24Low, rpkt::kCoding32Low, rpkt::kCodingFloat32,
        rpkt::kCoding24High, rpkt::kCodingFloat64, rpkt::kCodingMuLaw})
    add("format/" + coding_name(in) + ">16be", wav_side(in),
        wav_side(rpkt::kCoding16High));
  const SideFormat s44 = stereo.with_coding(rpkt::kCoding16High);
  const SideFormat m44 = s44.with_channels(1);
  add("channels/mono>stereo", m44, s44);
  add("channels/stereo>mono", s44, m44);
  add("volume/128", s44, s44, 128);
  const rpkt::RateCode pairs[][2] = {{44100, 48000}, {16000, 48000},
                                     {22050, 44100}, {48000, 44100},
                                     {44100, 22050}, {48000, 16000}};
  for (const auto& pair : pairs)
    add("rate/" + std::to_string(pair[0]) + ">" + std::to_string(pair[1]),
        s44.with_rate(pair[0]), s44.with_rate(pair[1]));
  // Runs at the output's width, wider than 16 bits.
  const SideFormat s24 = stereo.with_coding(rpkt::kCoding24Low);
  const SideFormat f32 = stereo.with_coding(rpkt::kCodingFloat32);
  add("wide/24le>24le", s24, s24);
  add("wide/volume/24le>24le", s24, s24, 128);
  add("wide/volume/float>float", f32, f32, 128);
  add("wide/16le>24le", stereo, s24);
  add("wide/channels/24le stereo>mono", s24, s24.with_channels(1));
  add("wide/rate/24le 96000>44100", s24.with_rate(96000), s24);
  add("job/PC8>WAV", stereo.with_coding(rpkt::kCoding8Bit),
      wav_side(rpkt::kCoding8Bit));
  add("job/S44>M22", s44, m44.with_rate(22050));
  add("job/M16>S48", m44.with_rate(16000), s44.with_rate(48000));
  add("job/M44>S48", m44, s44.with_rate(48000));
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
