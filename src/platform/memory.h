// Memory for the run's buffers: blocks that start on a page of the host.
#ifndef RPKT_PLATFORM_MEMORY_H_
#define RPKT_PLATFORM_MEMORY_H_

#include <cstddef>
#include <cstdint>

namespace rpkt {

// The host's page size, as it reports it (4 KiB, 16 KiB, 64 KiB, ...).
size_t memory_page_size();

// A block of at least `size` bytes that starts on a page; nullptr when
// there is no memory. memory_free takes it back (nullptr too).
uint8_t* memory_allocate_pages(size_t size);
void memory_free(uint8_t* block);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_MEMORY_H_
