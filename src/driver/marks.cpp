#include "driver/marks.h"

#include "driver/buffer_size.h"
#include "driver/chunk_io.h"

namespace rpkt {
namespace {

constexpr uint64_t kChunk = static_cast<uint64_t>(kChunkSize);

uint64_t block_floor(uint64_t offset) { return offset - offset % kChunk; }

}  // namespace

void Marks::converted(uint64_t end) {
  ends_[(first_ + pending_) % kPending] = end;
  ++pending_;
}

void Marks::release(ChunkHost& host, uint64_t written, uint64_t limit) {
  while (pending_ > 0 && block_floor(ends_[first_ % kPending]) <= written) {
    ++first_;
    --pending_;
  }
  uint64_t due = first_ + 1;
  if (due > limit) due = limit;
  if (printed_ >= due) return;
  for (; printed_ < due; ++printed_) host.mark(printed_ * kChunk);
  host.marks_released();
}

}  // namespace rpkt
