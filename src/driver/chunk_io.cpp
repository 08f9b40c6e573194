#include "driver/chunk_io.h"

#include <cstring>

#include "common/fatal.h"
#include "driver/buffer_size.h"

namespace rpkt {
namespace {

// Sample bytes handed over but not yet written: the start of the 16 KiB
// block of the output file that the next write fills.
uint8_t g_pending[kChunkSize];
int32_t g_pending_size = 0;
// Bytes at the start of that block that are not sample data (the header).
int32_t g_block_start = 0;

// Writes `first` and then `second` as one block through the staging buffer.
void write_block(ConvSettings& settings, const uint8_t* first,
                 int32_t first_size, const uint8_t* second,
                 int32_t second_size) {
  if (first_size > 0)
    std::memcpy(settings.staging, first, static_cast<size_t>(first_size));
  if (second_size > 0)
    std::memcpy(settings.staging + first_size, second,
                static_cast<size_t>(second_size));
  if (!file_write_all(settings.output, settings.staging,
                      static_cast<size_t>(first_size + second_size)))
    fatal(Text::kOutputWrite);
}

}  // namespace

int32_t read_chunk(ConvSettings& settings, int32_t count) {
  if (settings.input_left < static_cast<uint64_t>(count))
    count = static_cast<int32_t>(settings.input_left);
  int32_t got = 0;
  uint8_t* destination = settings.input_buffer;
  while (count > 0) {
    const int32_t want = count < kChunkSize ? count : kChunkSize;
    const int64_t last =
        file_read(settings.input, settings.staging, static_cast<size_t>(want));
    if (last < 0) {
      // Keep what was converted before the fault, as far as it goes.
      if (g_pending_size > 0) {
        std::memcpy(settings.staging, g_pending,
                    static_cast<size_t>(g_pending_size));
        file_write_all(settings.output, settings.staging,
                       static_cast<size_t>(g_pending_size));
      }
      fatal(Text::kInputRead);
    }
    std::memcpy(destination, settings.staging, static_cast<size_t>(last));
    got += static_cast<int32_t>(last);
    if (last < want) break;
    destination += want;
    count -= want;
  }
  if (settings.input_left != kToEndOfFile)
    settings.input_left -= static_cast<uint64_t>(got);
  return got;
}

void set_output_position(uint64_t offset) {
  g_pending_size = 0;
  g_block_start = static_cast<int32_t>(offset % kChunkSize);
}

void write_chunk(ConvSettings& settings, int32_t count) {
  const uint8_t* source = settings.output_buffer;
  while (count > 0) {
    const int32_t room = kChunkSize - g_block_start - g_pending_size;
    if (count < room) {
      std::memcpy(g_pending + g_pending_size, source,
                  static_cast<size_t>(count));
      g_pending_size += count;
      return;
    }
    write_block(settings, g_pending, g_pending_size, source, room);
    source += room;
    count -= room;
    g_pending_size = 0;
    g_block_start = 0;
  }
}

void flush_output(ConvSettings& settings) {
  if (g_pending_size == 0) return;
  write_block(settings, g_pending, g_pending_size, nullptr, 0);
  g_block_start += g_pending_size;
  g_pending_size = 0;
}

}  // namespace rpkt
