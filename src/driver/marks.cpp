/*
 * Keeps the output ends of converted chunks in a ring and turns the written offset into the marks
 * now due.
 */
#include "driver/marks.h"

#include "driver/chunk_io.h"

namespace rpkt {

void Marks::converted(uint64_t end) {
  // Callers must make room when full() holds, or this overwrites the oldest waiting end.
  ends_[(first_ + pending_) % kPending] = end;
  ++pending_;
}

void Marks::release(ChunkHost& host, uint64_t written, uint64_t limit) {
  while (pending_ > 0 && block_floor(ends_[first_ % kPending]) <= written) {
    ++first_;
    --pending_;
  }
  // One more than the finished chunks: with three written, marks 0 to 3 are due.
  uint64_t due = first_ + 1;
  if (due > limit) due = limit;
  if (printed_ >= due) return;
  for (; printed_ < due; ++printed_) host.mark(printed_ * kChunkSize);
  host.marks_released();
}

}  // namespace rpkt
