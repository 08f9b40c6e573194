// An input as a format reader takes it: the bytes already read from it
// (standard input is told apart by its first bytes), then the file itself.
#ifndef RPKT_FORMATS_INPUT_BYTES_H_
#define RPKT_FORMATS_INPUT_BYTES_H_

#include <cstddef>
#include <cstdint>

#include "platform/file.h"

namespace rpkt {

struct InputBytes {
  File* file;
  const uint8_t* ahead;
  size_t ahead_left;
};

// Places up to `count` bytes at `into`, the bytes read ahead first, and
// returns how many, fewer than asked only at the end of the file, or -1 on
// a read error. `context` is an InputBytes.
int64_t read_input_bytes(void* context, uint8_t* into, size_t count);

// Moves `count` bytes forward, the bytes read ahead first, by one seek of
// a regular file (standard input redirected from one too), past its end
// too, and returns true; returns false, having moved nothing, where the
// file cannot seek. `context` is an InputBytes.
bool skip_input_bytes(void* context, uint64_t count);

}  // namespace rpkt

#endif  // RPKT_FORMATS_INPUT_BYTES_H_
