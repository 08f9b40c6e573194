// Bytes per second through the layout check, beside the conversion of the
// same bytes to a WAV file's layout by the converter a run would choose,
// 16 KiB at a time: noise-like 16-bit stereo samples (a signal, not random
// bytes, so that the rules see music) and the same as 8-bit; and the sums
// alone on each path the host runs (check/layout_sums.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "check/layout_check.h"
#include "driver/buffer_size.h"
#include "engine/chunk_converter.h"
#include "engine/select_converter.h"
#include "support/settings_builder.h"

namespace {

using rpkt_test::SettingsBuilder;
using rpkt_test::SideFormat;

// Two tones and noise, high byte first, or the high bytes alone.
std::vector<uint8_t> samples(bool eight_bit) {
  std::vector<uint8_t> b(rpkt::kChunkSize);
  // The fixed seed gives every benchmark the same samples, so rates compare between cases and
  // runs.
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0.0, 300.0);
  const size_t step = eight_bit ? 1 : 2;
  for (size_t i = 0; i + step <= b.size(); i += step) {
    const double t = static_cast<double>(i / step);
    // The tones peak at 14000 together and the noise has a deviation of 300, so the sum stays far
    // inside the 16-bit range and the cast below needs no clamp. The time t counts samples, not
    // frames, so the left and right of a frame are neighbours on one waveform.
    const double v =
        9000 * std::sin(t * 0.031) + 5000 * std::sin(t * 0.17) + noise(random);
    const auto s = static_cast<uint16_t>(static_cast<int16_t>(v));
    // A value of -2 is 0xFFFE and is stored as FF FE; the 8-bit form keeps just FF, a signed -1.
    b[i] = static_cast<uint8_t>(s >> 8);
    if (!eight_bit) b[i + 1] = static_cast<uint8_t>(s);
  }
  return b;
}

// Feeds one LayoutCheck the same chunk on every iteration, like a long file that repeats it.
// finish() runs once after the loop, so its cost stays out of the rate.
void check(benchmark::State& bench, rpkt::RawLayout layout) {
  const std::vector<uint8_t> in = samples(layout.coding == rpkt::kCoding8Bit);
  rpkt::LayoutCheck check(layout);
  for (auto _ : bench) {
    check.feed(in.data(), in.size());
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(check.finish());
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) *
                          static_cast<int64_t>(in.size()));
}

void sums(benchmark::State& bench, rpkt::SampleCoding coding,
          rpkt::SumsPath path) {
  const bool eight_bit = coding == rpkt::kCoding8Bit;
  const std::vector<uint8_t> in = samples(eight_bit);
  const size_t pair_bytes = eight_bit ? 2 : 4;
  // The pairs start one frame into the buffer, so there is one fewer of them: for 16-bit stereo
  // 16384 / 4 - 1 = 4095, and 4 + 4095 * 4 ends exactly at the buffer's end.
  const size_t pairs = in.size() / pair_bytes - 1;
  rpkt::LayoutSums sums;
  for (auto _ : bench) {
    if (eight_bit)
      rpkt::add_8bit_pairs_on(path, in.data() + 2, pairs, sums);
    else
      rpkt::add_16bit_pairs_on(path, in.data() + 4, pairs, true, sums);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(sums);
  // Counts the bytes of the pairs summed, 16380 of the 16384 for 16-bit input, as the first frame
  // is not among them.
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) *
                          static_cast<int64_t>(pairs * pair_bytes));
}

// Times the converter chosen for the two sides; choosing it and making the input happen before the
// loop. A 16-bit in_side must be high byte first, because samples() writes no other order.
void convert(benchmark::State& bench, SideFormat in_side, SideFormat out_side) {
  const rpkt::ConvSettings settings =
      SettingsBuilder().in(in_side).out(out_side).build();
  const rpkt::ChunkConverter converter = rpkt::select_chunk_converter(settings);
  const std::vector<uint8_t> in = samples(in_side.coding == rpkt::kCoding8Bit);
  std::vector<uint8_t> out(rpkt::output_buffer_size(settings));
  // Kept across iterations, so the chunks follow each other as one stream.
  rpkt::EngineState state;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(
        converter(state, in.data(), rpkt::kChunkSize, out.data()));
    benchmark::ClobberMemory();
  }
  // The rate counts input bytes, whatever the output size: S44>M22 reads 16 KiB and yields about 4
  // KiB, half the channels at half the rate.
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) *
                          rpkt::kChunkSize);
}

void register_all() {
  const SideFormat s44 =
      SideFormat().with_coding(rpkt::kCoding16High).with_channels(2);
  const SideFormat wav16 = s44.with_coding(rpkt::kCoding16Low);
  const SideFormat pc8 = s44.with_coding(rpkt::kCoding8Bit);
  // Differs from pc8 in sign alone, as 8-bit WAV samples are unsigned.
  const SideFormat wav8 = pc8.with_sign(rpkt::kUnsigned);
  benchmark::RegisterBenchmark(
      "check/S44", check,
      rpkt::RawLayout{rpkt::kCoding16High, rpkt::kSigned, 2, 44100});
  benchmark::RegisterBenchmark("convert/S44>WAV", convert, s44, wav16);
  benchmark::RegisterBenchmark("convert/S44>M22", convert, s44,
                               wav16.with_channels(1).with_rate(22050));
  benchmark::RegisterBenchmark(
      "check/PC8", check,
      rpkt::RawLayout{rpkt::kCoding8Bit, rpkt::kSigned, 2, 44100});
  benchmark::RegisterBenchmark("convert/PC8>WAV", convert, pc8, wav8);
  const struct {
    const char* name;
    rpkt::SumsPath path;
  } paths[] = {{"plain", rpkt::SumsPath::kPlain},
               {"sse2", rpkt::SumsPath::kSse2},
               {"avx2", rpkt::SumsPath::kAvx2}};
  for (const auto& p : paths) {
    // A path this host cannot run is left out of the list, since calling it could stop the whole
    // program on an illegal instruction.
    if (!rpkt::sums_path_runs(p.path)) continue;
    benchmark::RegisterBenchmark((std::string("sums/S44/") + p.name).c_str(),
                                 sums, rpkt::kCoding16High, p.path);
    benchmark::RegisterBenchmark((std::string("sums/PC8/") + p.name).c_str(),
                                 sums, rpkt::kCoding8Bit, p.path);
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows from argv, so an argument still left is a mistake
  // and ends the run with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
