// The reference engine on random settings and data, in one piece and in
// random cuts.
//
// Layout of an input: the settings as engine_input.h reads them, the
// stream length (two bytes, low first, up to 1 KiB), the number of cuts,
// the cuts (two bytes each, up to the stream's length), and then sample
// bytes, repeated to the length. Short streams keep a run fast (over 10,000
// a second under the sanitizers) while every way to cut one is still
// reached; a chunk is no different from a shorter piece to the engine.
//
// The whole stream must yield exactly the frames that output_frames_for
// counts, and that count must be exact for any length that 64 bits hold. A
// stream cut into chunks of whole frames must give the same bytes and leave the
// same state as the stream in one call; each chunk lies in a heap block of
// exactly its size and writes into one of exactly the most its frames can yield
// (as many output frames per input frame as the output rate holds the input
// rate, rounded up), so a read or write past either is caught. The same cuts
// made anywhere, even inside a frame, must give them too when the cut frames
// are carried (convert_carried), each call writing within what its frames can
// yield.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "check.h"
#include "common/settings.h"
#include "driver/buffer_size.h"
#include "driver/frame_carry.h"
#include "engine/chunk_converter.h"
#include "engine/frame_count.h"
#include "engine_input.h"

namespace {

using fuzz_input::Reader;
using fuzz_input::same_state;
using fuzz_input::settings_from;

constexpr size_t kMaxStream = 1024;

// The most output bytes `frames` input frames can yield.
size_t room_for(const rpkt::ConvSettings& s, size_t frames) {
  return fuzz_input::most_frames_per_frame(s) * frames *
         static_cast<size_t>(rpkt::frame_bytes(s.coding[1], s.channels[1]));
}

// One chunk in guarded blocks; appends what it writes to `out`.
void convert_guarded(const rpkt::ChunkConverter& engine,
                     const rpkt::ConvSettings& s, rpkt::EngineState& state,
                     const uint8_t* chunk, size_t count,
                     std::vector<uint8_t>& out) {
  const size_t frames = count / static_cast<size_t>(rpkt::frame_bytes(
                                    s.coding[0], s.channels[0]));
  const size_t room = std::max<size_t>(room_for(s, frames), 1);
  uint8_t* in_block = static_cast<uint8_t*>(std::malloc(count ? count : 1));
  if (count) std::memcpy(in_block, chunk, count);
  uint8_t* out_block = static_cast<uint8_t*>(std::malloc(room));
  const int32_t produced =
      engine(state, in_block, static_cast<int32_t>(count), out_block);
  FUZZ_CHECK(produced >= 0 && static_cast<size_t>(produced) <= room);
  out.insert(out.end(), out_block, out_block + produced);
  std::free(out_block);
  std::free(in_block);
  FUZZ_CHECK(state.accumulator < s.rate[1] && state.accumulator >= -s.rate[0]);
}

// The count for any length, even one no stream here reaches, against the
// product in 128 bits; the stream's first eight bytes are the length.
void check_count_of_any_length(const rpkt::ConvSettings& s,
                               const std::vector<uint8_t>& stream) {
  uint64_t frames = 0;
  for (size_t i = 0; i < 8 && i < stream.size(); ++i)
    frames |= static_cast<uint64_t>(stream[i]) << 8 * i;
  if (frames == 0) return;
  const unsigned __int128 emitted = static_cast<unsigned __int128>(frames - 1) *
                                        static_cast<uint64_t>(s.rate[1]) /
                                        static_cast<uint64_t>(s.rate[0]) +
                                    1;
  if (emitted >> 64) return;  // past what 64 bits count
  FUZZ_CHECK(rpkt::output_frames_for(frames, s.rate[0], s.rate[1]) ==
             static_cast<uint64_t>(emitted));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const rpkt::ConvSettings s = settings_from(in);
  const rpkt::ChunkConverter engine = rpkt::reference_converter(s);
  const size_t length = in.u16() % (kMaxStream + 1);
  const size_t frame =
      static_cast<size_t>(rpkt::frame_bytes(s.coding[0], s.channels[0]));
  std::vector<size_t> cuts(in.byte() % 8 + 1);
  std::vector<size_t> raw_cuts;
  for (size_t& cut : cuts) {
    cut = in.u16() % (kMaxStream + 1);
    raw_cuts.push_back(cut);
    cut -= cut % frame;
  }

  std::vector<uint8_t> stream(length);
  const size_t samples = in.at < size ? size - in.at : 0;
  for (size_t i = 0; i < length; ++i)
    stream[i] = samples ? data[in.at + i % samples] : 0;

  check_count_of_any_length(s, stream);

  // The whole stream at once.
  rpkt::EngineState whole_state;
  std::vector<uint8_t> whole(room_for(s, length / frame) + 16);
  const int32_t whole_size = engine(whole_state, stream.data(),
                                    static_cast<int32_t>(length), whole.data());
  FUZZ_CHECK(whole_size >= 0 && static_cast<uint64_t>(whole_size) ==
                                    rpkt::output_bytes_for(s, length));
  whole.resize(static_cast<size_t>(whole_size));

  rpkt::EngineState cut_state;
  std::vector<uint8_t> pieces;
  size_t done = 0;
  for (size_t i = 0; done < length; ++i) {
    size_t cut = cuts[i % cuts.size()];
    // Every cut was 0: whole frames up to a chunk.
    if (i >= 4 * cuts.size()) cut = rpkt::kChunkSize - rpkt::kChunkSize % frame;
    if (cut > length - done) cut = length - done;
    convert_guarded(engine, s, cut_state, stream.data() + done, cut, pieces);
    done += cut;
  }
  convert_guarded(engine, s, cut_state, stream.data() + done, 0, pieces);

  FUZZ_CHECK(pieces == whole);
  FUZZ_CHECK(same_state(s, cut_state, whole_state));

  // The same cuts inside frames, as the run cuts wide frames: the bytes of
  // a cut frame carried into the next piece.
  rpkt::EngineState carried_state;
  rpkt::FrameCarry carry;
  std::vector<uint8_t> carried;
  // Room for what the whole stream, and the frame carried into it, yields.
  std::vector<uint8_t> room(room_for(s, length / frame + 1));
  done = 0;
  for (size_t i = 0; done < length; ++i) {
    size_t cut = i < 4 * raw_cuts.size() ? raw_cuts[i % raw_cuts.size()]
                                         : rpkt::kChunkSize;
    if (cut > length - done) cut = length - done;
    const int32_t produced = rpkt::convert_carried(
        engine, carried_state, carry, stream.data() + done,
        static_cast<int32_t>(cut), room.data());
    FUZZ_CHECK(produced >= 0 && static_cast<size_t>(produced) <= room.size());
    carried.insert(carried.end(), room.data(), room.data() + produced);
    done += cut;
  }
  FUZZ_CHECK(carried == whole);
  FUZZ_CHECK(same_state(s, carried_state, whole_state));
  return 0;
}
