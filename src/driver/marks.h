// Which progress marks the chunk loop may show so far, so that a run that
// fails shows exactly the marks a loop of one 16 KiB chunk at a time would
// have shown before the same failure.
//
// That loop prints mark m just before it reads chunk m, and writes each
// chunk's output right after converting it. So mark m may be shown once the
// output of chunks 0 .. m - 1 is on the file up to the last 16 KiB block
// boundary it reaches (the big-block loop writes whole blocks; a block that
// is complete is written in the same way by both loops). The loop reports
// each chunk it converts with the file offset where its output ends, and
// each time it has written the file up to some offset; the marks then due
// are handed to the host, capped at the marks that can exist so far.
#ifndef RPKT_DRIVER_MARKS_H_
#define RPKT_DRIVER_MARKS_H_

#include <cstddef>
#include <cstdint>

#include "driver/buffer_size.h"

namespace rpkt {

class ChunkHost;

// The start of the 16 KiB block of the output file that holds `offset`.
constexpr uint64_t block_floor(uint64_t offset) {
  return offset - offset % static_cast<uint64_t>(kChunkSize);
}

class Marks {
 public:
  // Converted chunks whose marks may wait at one time.
  static constexpr size_t kPending = 2048;

  bool full() const { return pending_ == kPending; }

  // The next chunk is converted; its output ends at file offset `end`.
  void converted(uint64_t end);

  // Hands the host every mark due now that the file is written up to
  // `written`, but never more than `limit` marks in all, then tells the
  // host the burst is complete.
  void release(ChunkHost& host, uint64_t written, uint64_t limit);

 private:
  uint64_t ends_[kPending];
  uint64_t first_ = 0;  // chunks whose blocks are all written
  size_t pending_ = 0;  // converted chunks after those
  uint64_t printed_ = 0;
};

}  // namespace rpkt

#endif  // RPKT_DRIVER_MARKS_H_
