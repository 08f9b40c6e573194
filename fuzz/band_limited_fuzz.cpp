// The band-limited stage on random settings, data and cuts.
//
// Layout of an input: the settings as engine_input.h reads them (when both
// rate selectors name one rate, one more byte picks the output rate among
// the others), the number of cuts (up to 7) and the cuts (two bytes
// each, taken as 1 to 16,384, so a chunk may end inside a frame), and then
// the sample bytes.
//
// The stream, handed over in those cuts with every chunk in a heap block of
// exactly its size, must be the stream of the same bytes in 16 KiB chunks;
// no call may yield more than the output buffer holds for a chunk, and the
// stream must have the engine's frame count.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "check.h"
#include "common/settings.h"
#include "driver/buffer_size.h"
#include "driver/frame_carry.h"
#include "engine/band_limited.h"
#include "engine/frame_count.h"
#include "engine/select_converter.h"
#include "engine_input.h"

namespace {

using fuzz_input::Reader;

void append(std::vector<uint8_t>& stream, const std::vector<uint8_t>& out,
            int32_t produced, size_t bound) {
  FUZZ_CHECK(produced >= 0 && static_cast<size_t>(produced) <= bound);
  stream.insert(stream.end(), out.begin(), out.begin() + produced);
}

// The whole stream of `data`, cut as `cuts` say in turn (16 KiB chunks when
// there are none).
std::vector<uint8_t> stream_of(const rpkt::ConvSettings& s, const uint8_t* data,
                               size_t size, const std::vector<size_t>& cuts) {
  rpkt::EngineState state;
  rpkt::open_band_limited(s, state.band_stage);
  FUZZ_CHECK(state.band_stage != nullptr);
  const rpkt::ChunkConverter convert = rpkt::select_chunk_converter(s);
  const size_t bound = rpkt::output_buffer_size(s);
  std::vector<uint8_t> out(bound);
  std::vector<uint8_t> stream;
  rpkt::FrameCarry carry;
  for (size_t at = 0, i = 0; at < size; ++i) {
    size_t n = cuts.empty() ? rpkt::kChunkSize : cuts[i % cuts.size()];
    if (n > size - at) n = size - at;
    uint8_t* block = static_cast<uint8_t*>(std::malloc(n ? n : 1));
    if (n) std::memcpy(block, data + at, n);
    const int32_t produced = rpkt::convert_carried(
        convert, state, carry, block, static_cast<int32_t>(n), out.data());
    std::free(block);
    append(stream, out, produced, bound);
    at += n;
  }
  for (int32_t produced;
       (produced = convert.flush(convert, state, out.data())) > 0;)
    append(stream, out, produced, bound);
  rpkt::close_band_limited(state.band_stage);
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!rpkt::band_limited_available()) return 0;
  Reader in{data, size};
  rpkt::ConvSettings s = fuzz_input::settings_from(in);
  if (s.rate[1] == s.rate[0]) {
    size_t i = 0;
    while (fuzz_input::kRates[i] != s.rate[0]) ++i;
    const size_t n = fuzz_input::kRateCount;
    s.rate[1] = fuzz_input::kRates[(i + 1 + in.byte() % (n - 1)) % n];
  }
  s.band_limited = true;
  std::vector<size_t> cuts(in.byte() % 8);
  for (size_t& cut : cuts) cut = in.u16() % rpkt::kChunkSize + 1;
  const uint8_t* samples = data + (in.at < size ? in.at : size);
  const size_t count = size - (samples - data);

  const std::vector<uint8_t> cut = stream_of(s, samples, count, cuts);
  const std::vector<uint8_t> chunked = stream_of(s, samples, count, {});
  FUZZ_CHECK(cut == chunked);
  const int32_t in_frame = rpkt::sample_bytes(s.coding[0]) * s.channels[0];
  const int32_t out_frame = rpkt::sample_bytes(s.coding[1]) * s.channels[1];
  FUZZ_CHECK(chunked.size() ==
             out_frame * rpkt::output_frames_for(count / in_frame, s.rate[0],
                                                 s.rate[1]));
  return 0;
}
