// The run's buffers on Windows: whole pages from VirtualAlloc, which always
// start on a page.
#include "platform/memory.h"

#include <windows.h>

namespace rpkt {

size_t memory_page_size() {
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  return info.dwPageSize > 0 ? info.dwPageSize : 4096;
}

uint8_t* memory_allocate_pages(size_t size) {
  return static_cast<uint8_t*>(::VirtualAlloc(
      nullptr, size > 0 ? size : 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

void memory_free(uint8_t* block) {
  if (block != nullptr) ::VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace rpkt
