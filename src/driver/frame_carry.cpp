/*
 * Joins a frame cut between two chunks in the carry, converts it on its own, then converts the
 * whole frames that follow straight from the input.
 */
#include "driver/frame_carry.h"

#include <cstring>

namespace rpkt {

int32_t convert_carried(const ChunkConverter& convert, EngineState& state,
                        FrameCarry& carry, const uint8_t* in, int32_t count,
                        uint8_t* out) {
  const int32_t frame_bytes = convert.in_frame_bytes;
  int32_t produced = 0;
  if (carry.size > 0) {
    // With 6-byte frames, a first chunk of 16,384 bytes leaves 4 over; the next gives 2 to
    // complete that frame, converts 16,380 in place and carries 2.
    const int32_t missing = frame_bytes - carry.size;
    const int32_t take = count < missing ? count : missing;
    std::memcpy(carry.bytes + carry.size, in, static_cast<size_t>(take));
    carry.size += take;
    in += take;
    count -= take;
    // The input ran out before the frame was complete, so the carry goes on growing over later
    // calls.
    if (carry.size < frame_bytes) return 0;
    produced = convert(state, carry.bytes, frame_bytes, out);
    carry.size = 0;
  }
  const int32_t whole = count - count % frame_bytes;
  produced += convert(state, in, whole, out + produced);
  carry.size = count - whole;
  std::memcpy(carry.bytes, in + whole, static_cast<size_t>(carry.size));
  return produced;
}

}  // namespace rpkt
