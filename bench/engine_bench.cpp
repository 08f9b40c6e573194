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

namespace {

using rpkt::ConvSettings;

struct Side {
  rpkt::SampleCoding coding;
  int channels;
  rpkt::RateCode rate;
  rpkt::SignMode sign;
};

ConvSettings make(Side in, Side out, int16_t volume) {
  ConvSettings s;
  s.coding[rpkt::kInputSide] = in.coding;
  s.channels[rpkt::kInputSide] = in.channels;
  s.rate[rpkt::kInputSide] = in.rate;
  s.sign[rpkt::kInputSide] = in.sign;
  s.coding[rpkt::kOutputSide] = out.coding;
  s.channels[rpkt::kOutputSide] = out.channels;
  s.rate[rpkt::kOutputSide] = out.rate;
  s.sign[rpkt::kOutputSide] = out.sign;
  s.volume = volume;
  return s;
}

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

void add(const std::string& name, const ConvSettings& settings) {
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
  for (auto in : codings)
    for (auto out : codings)
      add("format/" + coding_name(in) + ">" + coding_name(out),
          make({in, 2, 4410, in == rpkt::kCoding8Bit ? kUnsigned : kSigned},
               {out, 2, 4410, out == rpkt::kCoding8Bit ? kUnsigned : kSigned},
               256));
  const auto be = rpkt::kCoding16High;
  add("channels/mono>stereo",
      make({be, 1, 4410, kSigned}, {be, 2, 4410, kSigned}, 256));
  add("channels/stereo>mono",
      make({be, 2, 4410, kSigned}, {be, 1, 4410, kSigned}, 256));
  add("volume/128", make({be, 2, 4410, kSigned}, {be, 2, 4410, kSigned}, 128));
  const rpkt::RateCode pairs[][2] = {{4410, 4800}, {1600, 4800}, {2205, 4410},
                                     {4800, 4410}, {4410, 2205}, {4800, 1600}};
  for (const auto& pair : pairs)
    add("rate/" + std::to_string(pair[0]) + ">" + std::to_string(pair[1]),
        make({be, 2, pair[0], kSigned}, {be, 2, pair[1], kSigned}, 256));
  add("job/S44>M22", make({be, 2, 4410, kSigned}, {be, 1, 2205, kSigned}, 256));
  add("job/M16>S48", make({be, 1, 1600, kSigned}, {be, 2, 4800, kSigned}, 256));
  add("job/M44>S48", make({be, 1, 4410, kSigned}, {be, 2, 4800, kSigned}, 256));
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
