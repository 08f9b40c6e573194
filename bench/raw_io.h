// Whole reads and writes on a descriptor and a little-endian field, shared
// by the bench's plain converters (floor.cpp, loop.cpp).
//
// read_full reads until `count` bytes or the end, and returns how many it
// got; write_full writes all of `count` or ends the process with status 1;
// put32 stores `value` low byte first.
#ifndef RPKT_BENCH_RAW_IO_H_
#define RPKT_BENCH_RAW_IO_H_

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace bench {

inline size_t read_full(int fd, uint8_t* into, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t got = read(fd, into + done, count - done);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

inline void write_full(int fd, const uint8_t* from, size_t count) {
  while (count > 0) {
    const ssize_t put = write(fd, from, count);
    if (put <= 0) std::exit(1);
    from += put;
    count -= static_cast<size_t>(put);
  }
}

inline void put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> 8 * i);
}

}  // namespace bench

#endif  // RPKT_BENCH_RAW_IO_H_
