// Moving sample bytes between the run's files and its buffers, always
// through the 16,384-byte staging buffer: reads of at most 16,384 bytes into
// the input buffer, writes of the output buffer in blocks of at most 16,384
// bytes. A read error or a failed or short write ends the run through fatal.
//
// Writes are cut on the output file's 16 KiB boundaries, whatever the size
// of each chunk's output and of the header before the samples: the page
// cache then takes every block as whole pages. The bytes of a block not yet
// complete wait (outside the staging buffer, which reads reuse) until more
// arrive or flush_output writes them.
#ifndef RPKT_DRIVER_CHUNK_IO_H_
#define RPKT_DRIVER_CHUNK_IO_H_

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

// Returns the number of bytes placed at the start of the input buffer; fewer
// than `count` only at the end of the input's sample bytes: the end of the
// file, or of the input_left bytes the settings say it holds.
int32_t read_chunk(ConvSettings& settings, int32_t count);

// Where in the output file the first sample byte goes: after the header,
// if there is one. Call before the first write_chunk.
void set_output_position(uint64_t offset);

// Hands the first `count` bytes of the output buffer to the output file:
// every complete block is written now, the rest waits for the next call.
void write_chunk(ConvSettings& settings, int32_t count);

// Writes whatever still waits. Call after the last write_chunk, and before
// anything else touches the output file.
void flush_output(ConvSettings& settings);

}  // namespace rpkt

#endif  // RPKT_DRIVER_CHUNK_IO_H_
