// Converting chunks that need not end on a frame boundary.
//
// An input frame can be cut by the end of a chunk: 16,384 bytes are no whole
// number of 6-byte frames (24-bit stereo). The bytes of a cut frame are kept
// here and completed from the start of the next chunk, so that the stream
// converts byte for byte as if it had come in one piece. Bytes of a frame
// left incomplete at the end of the input are never converted.
#ifndef RPKT_DRIVER_FRAME_CARRY_H_
#define RPKT_DRIVER_FRAME_CARRY_H_

#include <cstdint>

#include "common/settings.h"
#include "engine/chunk_converter.h"

namespace rpkt {

struct FrameCarry {
  uint8_t bytes[kMaxFrameBytes];
  int32_t size = 0;
};

// Converts the carried bytes and the `count` bytes at `in` with `convert`;
// keeps the bytes of a last incomplete frame. Returns the bytes written to
// `out`, which must hold what one more frame than `count` bytes hold yields.
int32_t convert_carried(const ChunkConverter& convert, EngineState& state,
                        FrameCarry& carry, const uint8_t* in, int32_t count,
                        uint8_t* out);

}  // namespace rpkt

#endif  // RPKT_DRIVER_FRAME_CARRY_H_
