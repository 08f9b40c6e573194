// Where a chunk walk reads a container's header from, the two reads it
// makes of it (a run of bytes that must all be there, and a run skipped),
// and how the walk ends.
#ifndef RPKT_FORMATS_BYTE_SOURCE_H_
#define RPKT_FORMATS_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>

namespace rpkt {

// `read` places up to `count` bytes at `into` and returns how many, fewer
// than asked only at the end of the file, or -1 on a read error. `skip`,
// where not null, moves `count` bytes forward without reading them, past
// the end of the file too, and returns true; or returns false, having moved
// nothing, where the source cannot seek, and the bytes are read instead.
struct ByteSource {
  int64_t (*read)(void* context, uint8_t* into, size_t count);
  void* context;
  bool (*skip)(void* context, uint64_t count) = nullptr;
};

enum class Got { kAll, kShort, kError };

Got read_exact(const ByteSource& source, uint8_t* into, size_t count);

// Skips by one seek where the source can, else by bounded reads.
Got skip_bytes(const ByteSource& source, uint64_t count);

// How a container's chunk walk ended.
enum class ChunkWalk {
  kFound,      // the source is at the first sample byte
  kBadLayout,  // the header does not hold the layout the walk reads
  kReadError,  // the source failed
};

// The end of a walk stopped by a read that did not get all its bytes: a
// read error, or else the end of the file, which leaves the layout bad.
ChunkWalk walk_stopped(Got got);

}  // namespace rpkt

#endif  // RPKT_FORMATS_BYTE_SOURCE_H_
