// The converter chosen for a run against the reference engine, on random
// settings, starting states, data and cuts, at every width and channel
// count.
//
// Layout of an input: the settings as engine_input.h reads them, the
// starting accumulator (four bytes, low first, brought into the range the
// engine keeps it in) and previous frame (eight bytes a channel, for two
// channels or the output's count if more, low first: a 16-bit value, a
// value at a wide run's width, or a double's bits), the
// number of cuts and the cuts (two bytes each, up to 16,384, any size, so a
// chunk may end inside a frame), and then the sample bytes, cut in turn.
//
// Both engines get every chunk in a heap block of exactly its size, so a
// read past it is caught, and write into a block of exactly the most its
// whole frames can yield, which must lie within the output buffer the run
// sizes for a chunk; they must write the same bytes and leave the same
// state.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "check.h"
#include "common/settings.h"
#include "driver/buffer_size.h"
#include "engine/chunk_converter.h"
#include "engine/select_converter.h"
#include "engine_input.h"

namespace {

using fuzz_input::Reader;
using fuzz_input::same_state;
using fuzz_input::settings_from;

// Any state the engine can hold: the accumulator at or above minus the
// input rate and below the output rate, and a previous frame at the run's
// width.
rpkt::EngineState state_from(Reader& in, const rpkt::ConvSettings& s) {
  rpkt::EngineState state;
  const uint32_t span = static_cast<uint32_t>(s.rate[0] + s.rate[1]);
  state.accumulator = static_cast<int32_t>(in.u32() % span) - s.rate[0];
  const rpkt::SampleCoding out = s.coding[1];
  const int shift = !rpkt::is_wide_run(s) ? 16
                    : out == rpkt::kCoding24Low || out == rpkt::kCoding24High
                        ? 8
                        : 0;
  const int channels = s.channels[1] > 2 ? s.channels[1] : 2;
  for (int c = 0; c < channels; ++c) {
    const uint64_t bits = in.u32() | static_cast<uint64_t>(in.u32()) << 32;
    state.prev[c] =
        static_cast<int32_t>(static_cast<uint32_t>(bits) << shift) >> shift;
    std::memcpy(&state.prev_float[c], &bits, sizeof bits);
  }
  return state;
}

// Runs one converter on a copy of the chunk in a block of its exact size.
std::vector<uint8_t> convert_with(const rpkt::ChunkConverter& convert,
                                  const rpkt::ConvSettings& s,
                                  rpkt::EngineState& state,
                                  const uint8_t* chunk, size_t count) {
  uint8_t* block = static_cast<uint8_t*>(std::malloc(count ? count : 1));
  if (count) std::memcpy(block, chunk, count);
  const size_t frames = count / static_cast<size_t>(rpkt::frame_bytes(
                                    s.coding[0], s.channels[0]));
  const size_t room =
      fuzz_input::most_frames_per_frame(s) * frames *
      static_cast<size_t>(rpkt::frame_bytes(s.coding[1], s.channels[1]));
  uint8_t* out = static_cast<uint8_t*>(std::malloc(room ? room : 1));
  const int32_t produced =
      convert(state, block, static_cast<int32_t>(count), out);
  std::free(block);
  FUZZ_CHECK(produced >= 0 && static_cast<size_t>(produced) <= room);
  // Within the output buffer that the run sizes for a chunk.
  FUZZ_CHECK(static_cast<uint32_t>(produced) <= rpkt::output_buffer_size(s));
  std::vector<uint8_t> bytes(out, out + produced);
  std::free(out);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const rpkt::ConvSettings s = settings_from(in);
  rpkt::EngineState reference_state = state_from(in, s);
  rpkt::EngineState state = reference_state;
  std::vector<size_t> cuts(in.byte() % 8 + 1);
  for (size_t& cut : cuts) cut = in.u16() % (rpkt::kChunkSize + 1);

  const rpkt::ChunkConverter reference = rpkt::reference_converter(s);
  const rpkt::ChunkConverter convert = rpkt::select_chunk_converter(s);
  size_t at = in.at;
  for (size_t i = 0; at < size || i == 0; ++i) {
    size_t cut = cuts[i % cuts.size()];
    if (cut > size - at) cut = size - at;
    const std::vector<uint8_t> expected =
        convert_with(reference, s, reference_state, data + at, cut);
    const std::vector<uint8_t> got =
        convert_with(convert, s, state, data + at, cut);
    FUZZ_CHECK(fuzz_input::same_output(s, got, expected));
    FUZZ_CHECK(same_state(s, state, reference_state));
    if (cut == 0 && i >= cuts.size()) break;  // every cut is 0
    at += cut;
  }
  return 0;
}
