/*
 * Gives chunk walks all-or-nothing reads and forward skips over a ByteSource, and turns a failed
 * one into the walk's result.
 */
#include "formats/byte_source.h"

namespace rpkt {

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

ChunkWalk walk_stopped(Got got) {
  return got == Got::kError ? ChunkWalk::kReadError : ChunkWalk::kBadLayout;
}

}  // namespace rpkt
