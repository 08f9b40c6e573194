/*
 * Hands out heap blocks aligned to the page size that sysconf reports.
 */
#include "platform/memory.h"

#include <unistd.h>

#include <cstdlib>

namespace rpkt {

size_t memory_page_size() {
  const long size = ::sysconf(_SC_PAGESIZE);
  return size > 0 ? static_cast<size_t>(size) : 4096;
}

uint8_t* memory_allocate_pages(size_t size) {
  const size_t page = memory_page_size();
  // aligned_alloc takes a multiple of the alignment: with 4096-byte pages, 5000 becomes 8192.
  const size_t rounded = (size + page - 1) / page * page;
  return static_cast<uint8_t*>(std::aligned_alloc(page, rounded));
}

void memory_free(uint8_t* block) { std::free(block); }

}  // namespace rpkt
