// Moving sample bytes between the run's files and its buffers, always
// through the 16,384-byte staging buffer: reads of at most 16,384 bytes into
// the input buffer, writes of the output buffer in blocks of at most 16,384
// bytes. A read error or a failed or short write ends the run through fatal.
#ifndef RPKT_DRIVER_CHUNK_IO_H_
#define RPKT_DRIVER_CHUNK_IO_H_

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

// Returns the number of bytes placed at the start of the input buffer; fewer
// than `count` only at the end of the input.
int32_t read_chunk(ConvSettings& settings, int32_t count);

// Writes the first `count` bytes of the output buffer to the output file.
void write_chunk(ConvSettings& settings, int32_t count);

}  // namespace rpkt

#endif  // RPKT_DRIVER_CHUNK_IO_H_
