// The chunk loop: the whole input converted 16 KiB chunk by 16 KiB chunk,
// with the file reads and writes made in big blocks.
//
// What the loop shows is that of a loop that reads one 16 KiB chunk, prints
// its progress mark first, converts it and writes the result: the same
// output bytes, the same marks, and after a failure the same marks before
// it and a prefix of the full output in the file. Behind that:
//
// - The input is read a block at a time (kReadBlock bytes, or less for a
//   small input) and cut into chunks, each
//   converted with the bytes of a frame that the chunk before it cut
//   (convert_carried).
// - Output waits in an area and is written in large blocks that end on the
//   output file's 16 KiB boundaries, however long the header before the
//   samples, each as soon as a read block's worth of them waits; only the
//   last, incomplete block waits until the end. The page cache then takes
//   every write as whole pages.
// - A mark is handed to the host once every 16 KiB block of output that the
//   one-chunk loop would have written before it is written (driver/marks.h).
//   A failed write at byte K is thus preceded by the marks up to the chunk
//   that completed K's block, as in the one-chunk loop.
// - A read that fails part way goes on in one 16 KiB step to find the
//   chunk that fails; the output of the chunks before it is written (the
//   complete blocks as usual, the rest as far as the disk takes it) and the
//   marks up to the failing chunk's are handed over. Should that write fail,
//   the failure is the write's, as the one-chunk loop would have met it
//   first.
// - A converter that holds part of the stream back (its flush) hands it
//   over after the last chunk, as part of that chunk's output.
// - Where the host can copy inside the kernel and the converter changes no
//   byte, the first `copy_chunks` chunks are copied so; if the copy stops
//   early, the files are set back to the last chunk the copy completed, the
//   output is cut there, and the loop goes on from there, repeating whatever
//   error stopped it. Setting the input back can fail only as a read does,
//   and the output only as a write does.
// - When the host says the run is to stop, the loop ends after the chunk at
//   hand as if the input ended there: a read cut short by the request gives
//   the last chunk, and no further block is read or copied. Every whole
//   frame converted is written.
#ifndef RPKT_DRIVER_CHUNK_IO_H_
#define RPKT_DRIVER_CHUNK_IO_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"
#include "driver/marks.h"
#include "engine/chunk_converter.h"
#include "platform/file.h"

namespace rpkt {

// The largest read between regular files; the output is written once a
// block's worth waits. Byte swaps of 128 MiB in the page cache took 1.05 to
// 1.09 times the time of a plain 1 MiB loop with blocks of 256 KiB, four
// times the reads and writes and their marks, and 1.00 with 1 MiB.
constexpr size_t kReadBlock = size_t{1} << 20;
// The largest read where either side is a pipe, a FIFO or a socket: a
// pipe is made to hold four of them (the most a pipe may hold by default),
// so that the program at the other end runs while rpkt converts.
constexpr size_t kStreamBlock = size_t{1} << 18;

enum class SeekEnd { kDone, kInputFailed, kOutputFailed };

// The run's files and console, as the loop sees them.
class ChunkHost {
 public:
  virtual ~ChunkHost() = default;
  // Reads until `count` bytes, the end of the input or an error.
  virtual Transfer read(uint8_t* into, size_t count) = 0;
  // Writes at the output's position; done < count only with failed.
  virtual Transfer write(const uint8_t* from, size_t count) = 0;
  // Copies input to output inside the kernel (see file_copy).
  virtual Transfer copy(size_t count) = 0;
  // Cuts the output `offset` bytes after its first sample byte, then sets
  // both files there.
  virtual SeekEnd seek_samples(uint64_t offset) = 0;
  // The progress mark printed before the chunk that starts `done` bytes
  // into the input's samples.
  virtual void mark(uint64_t done) = 0;
  // The marks handed over since the last call are one burst: show them.
  virtual void marks_released() {}
  // True once the run has been asked to stop.
  virtual bool stop_requested() { return false; }
};

struct ChunkJob {
  ChunkConverter convert;
  size_t block;               // bytes a read asks for: whole chunks
  uint32_t chunk_output_max;  // the most one chunk can yield
  uint64_t output_start;      // file offset of the first sample byte
  uint64_t max_total;         // more sample bytes than this fail
  uint64_t copy_chunks;       // chunks to copy inside the kernel
  EngineState state;          // the converter's, before the first chunk
};

enum class LoopEnd {
  kDone,
  kReadFailed,   // a read failed
  kWriteFailed,  // a write failed
  kTooLong,      // the output would pass max_total
};

struct LoopResult {
  LoopEnd end;
  uint64_t total;       // sample bytes converted (written, unless a failure)
  uint64_t input_done;  // input sample bytes read and converted
  // Sample bytes in the output after its first one: `total`, unless a
  // write failed, which may have left part of a block.
  uint64_t written;
};

// The block for an input of `input_bytes` sample bytes (UINT64_MAX, as
// kSizeUnknown, when not known): `largest` (kReadBlock or kStreamBlock), or
// the whole chunks that hold a smaller input, so that a small run
// allocates little.
size_t block_for_input(uint64_t input_bytes, size_t largest = kReadBlock);

// The output area the loop needs for `block` and chunks that yield at most
// `chunk_output_max` bytes; the input buffer holds `block` bytes.
size_t output_area_bytes(size_t block, uint32_t chunk_output_max);

// Runs the whole loop. `input` and `output` have the sizes above.
LoopResult run_chunks(ChunkHost& host, const ChunkJob& job, uint8_t* input,
                      uint8_t* output);

}  // namespace rpkt

#endif  // RPKT_DRIVER_CHUNK_IO_H_
