// The engine on random settings and data, in one piece and in random cuts.
//
// Layout of an input: in coding, out coding, flags (bit 0 input unsigned,
// bit 1 output unsigned, bit 2 input stereo, bit 3 output stereo), input and
// output rate selectors, the volume (two bytes, low first), the stream length
// (two bytes, low first, up to 1 KiB), the number of cuts, the cuts (two
// bytes each, up to the stream's length), and then sample bytes, repeated to
// the length. Short streams keep a run fast (over 10,000 a second under the
// sanitizers) while every way to cut one is still reached; a chunk is no
// different from a shorter piece to the engine.
//
// A stream cut into chunks of whole frames must give the same bytes and
// leave the same state as the stream in one call; each chunk lies in a heap
// block of exactly its size and writes into one of exactly the most its
// frames can yield (three output frames per input frame, from 16 to 48 kHz),
// so a read or write past either is caught. The same cuts made anywhere,
// even inside a frame, must give them too when the cut frames are carried
// (convert_carried), each call writing within what its frames can yield.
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
#include "engine/reference.h"
#include "engine_input.h"

namespace {

using fuzz_input::Reader;
using fuzz_input::same_state;
using fuzz_input::settings_from;

constexpr size_t kMaxStream = 1024;

// One chunk in guarded blocks; appends what it writes to `out`.
void convert_guarded(const rpkt::ConvSettings& s, rpkt::EngineState& state,
                     const uint8_t* chunk, size_t count,
                     std::vector<uint8_t>& out) {
  const size_t frames = count / static_cast<size_t>(rpkt::frame_bytes(
                                    s.coding[0], s.channels[0]));
  const size_t room = std::max<size_t>(
      3 * frames *
          static_cast<size_t>(rpkt::frame_bytes(s.coding[1], s.channels[1])),
      1);
  uint8_t* in_block = static_cast<uint8_t*>(std::malloc(count ? count : 1));
  if (count) std::memcpy(in_block, chunk, count);
  uint8_t* out_block = static_cast<uint8_t*>(std::malloc(room));
  const int32_t produced = rpkt::convert_chunk(
      s, state, in_block, static_cast<int32_t>(count), out_block);
  FUZZ_CHECK(produced >= 0 && static_cast<size_t>(produced) <= room);
  out.insert(out.end(), out_block, out_block + produced);
  std::free(out_block);
  std::free(in_block);
  FUZZ_CHECK(state.accumulator < s.rate[1] && state.accumulator >= -s.rate[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const rpkt::ConvSettings s = settings_from(in);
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

  // The whole stream at once, into room for three frames of four bytes per
  // input frame (the most a rate rise from 16 to 48 kHz can make).
  rpkt::EngineState whole_state;
  std::vector<uint8_t> whole(length / frame * 12 + 16);
  const int32_t whole_size =
      rpkt::convert_chunk(s, whole_state, stream.data(),
                          static_cast<int32_t>(length), whole.data());
  FUZZ_CHECK(whole_size >= 0 &&
             static_cast<size_t>(whole_size) <= whole.size());
  whole.resize(static_cast<size_t>(whole_size));

  rpkt::EngineState cut_state;
  std::vector<uint8_t> pieces;
  size_t done = 0;
  for (size_t i = 0; done < length; ++i) {
    size_t cut = cuts[i % cuts.size()];
    // Every cut was 0: whole frames up to a chunk.
    if (i >= 4 * cuts.size()) cut = rpkt::kChunkSize - rpkt::kChunkSize % frame;
    if (cut > length - done) cut = length - done;
    convert_guarded(s, cut_state, stream.data() + done, cut, pieces);
    done += cut;
  }
  convert_guarded(s, cut_state, stream.data() + done, 0, pieces);

  FUZZ_CHECK(pieces == whole);
  FUZZ_CHECK(same_state(cut_state, whole_state));

  // The same cuts inside frames, as the run cuts wide frames: the bytes of
  // a cut frame carried into the next piece.
  const rpkt::ChunkConverter reference = rpkt::reference_converter(s);
  rpkt::EngineState carried_state;
  rpkt::FrameCarry carry;
  std::vector<uint8_t> carried;
  // Room for what the whole stream, and the frame carried into it, yields.
  std::vector<uint8_t> room(
      (3 * (length / frame + 1)) *
      static_cast<size_t>(rpkt::frame_bytes(s.coding[1], s.channels[1])));
  done = 0;
  for (size_t i = 0; done < length; ++i) {
    size_t cut = i < 4 * raw_cuts.size() ? raw_cuts[i % raw_cuts.size()]
                                         : rpkt::kChunkSize;
    if (cut > length - done) cut = length - done;
    const int32_t produced = rpkt::convert_carried(
        reference, carried_state, carry, stream.data() + done,
        static_cast<int32_t>(cut), room.data());
    FUZZ_CHECK(produced >= 0 && static_cast<size_t>(produced) <= room.size());
    carried.insert(carried.end(), room.data(), room.data() + produced);
    done += cut;
  }
  FUZZ_CHECK(carried == whole);
  FUZZ_CHECK(same_state(carried_state, whole_state));
  return 0;
}
