// Where a chunk walk reads a container's header from, the reads it makes
// of it (a run of bytes that must all be there, a run skipped, and a
// chunk's header after a pad byte that may be missing), and how the walk
// ends.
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

// The next chunk's 8-byte header (a four-byte id and a 32-bit size) into
// `head`. A body of odd size is followed by a pad byte, which some writers
// leave out: so after one (`after_odd`) the header is read from where the
// pad byte would be when the four bytes after that byte are not all
// printable ASCII (0x20..0x7E) but the four from it are, and otherwise
// from after the pad byte. Reads forward only, never more than the header
// and the pad byte.
Got read_chunk_header(const ByteSource& source, bool after_odd, uint8_t* head);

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
