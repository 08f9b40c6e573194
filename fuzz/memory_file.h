// A file in memory, read through the callbacks the format readers take in
// place of a file: up to `count` bytes, fewer only at its end, and seeks
// that go past the end as a file's do.
#ifndef RPKT_FUZZ_MEMORY_FILE_H_
#define RPKT_FUZZ_MEMORY_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

struct MemoryFile {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

inline int64_t read_memory(void* context, uint8_t* into, size_t count) {
  MemoryFile& m = *static_cast<MemoryFile*>(context);
  const size_t left = m.at < m.size ? m.size - m.at : 0;
  const size_t n = count < left ? count : left;
  if (n > 0) std::memcpy(into, m.data + m.at, n);
  m.at += n;
  return static_cast<int64_t>(n);
}

inline bool seek_memory(void* context, uint64_t count) {
  static_cast<MemoryFile*>(context)->at += count;
  return true;
}

#endif  // RPKT_FUZZ_MEMORY_FILE_H_
