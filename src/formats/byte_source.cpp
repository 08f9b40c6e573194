#include "formats/byte_source.h"

namespace rpkt {
namespace {

bool is_chunk_id(const uint8_t* at) {
  for (int i = 0; i < 4; ++i)
    if (at[i] < 0x20 || at[i] > 0x7E) return false;
  return true;
}

}  // namespace

Got read_exact(const ByteSource& source, uint8_t* into, size_t count) {
  const int64_t got = source.read(source.context, into, count);
  if (got < 0) return Got::kError;
  return static_cast<uint64_t>(got) == count ? Got::kAll : Got::kShort;
}

Got skip_bytes(const ByteSource& source, uint64_t count) {
  if (count == 0) return Got::kAll;
  // A seek past the end succeeds too, so a cut file shows at the next read.
  if (source.skip != nullptr && source.skip(source.context, count))
    return Got::kAll;
  uint8_t scratch[4096];
  while (count > 0) {
    // 10000 bytes go as 4096, 4096 and 1808.
    const size_t step = count < sizeof scratch ? count : sizeof scratch;
    const Got got = read_exact(source, scratch, step);
    if (got != Got::kAll) return got;
    count -= step;
  }
  return Got::kAll;
}

// After a body of odd size the five bytes that follow it are read first:
// they hold the id at the padded position (from the second byte) and at
// the unpadded one (from the first).
Got read_chunk_header(const ByteSource& source, bool after_odd, uint8_t* head) {
  if (!after_odd) return read_exact(source, head, 8);
  uint8_t ahead[5];
  const Got got = read_exact(source, ahead, sizeof ahead);
  if (got != Got::kAll) return got;
  const size_t from = !is_chunk_id(ahead + 1) && is_chunk_id(ahead) ? 0 : 1;
  const size_t have = sizeof ahead - from;
  for (size_t i = 0; i < have; ++i) head[i] = ahead[from + i];
  return read_exact(source, head + have, 8 - have);
}

ChunkWalk walk_stopped(Got got) {
  return got == Got::kError ? ChunkWalk::kReadError : ChunkWalk::kBadLayout;
}

}  // namespace rpkt
