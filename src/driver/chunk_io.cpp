#include "driver/chunk_io.h"

#include <cstring>

#include "common/fatal.h"
#include "driver/buffer_size.h"

namespace rpkt {

int32_t read_chunk(ConvSettings& settings, int32_t count) {
  int32_t got = 0;
  uint8_t* destination = settings.input_buffer;
  while (count > 0) {
    const int32_t want = count < kChunkSize ? count : kChunkSize;
    const int64_t last = file_read(settings.input, settings.staging,
                                   static_cast<size_t>(want));
    if (last < 0) fatal(Text::kInputRead);
    std::memcpy(destination, settings.staging, static_cast<size_t>(last));
    got += static_cast<int32_t>(last);
    if (last < want) break;
    destination += want;
    count -= want;
  }
  return got;
}

void write_chunk(ConvSettings& settings, int32_t count) {
  const uint8_t* source = settings.output_buffer;
  while (count > 0) {
    const int32_t block = count < kChunkSize ? count : kChunkSize;
    std::memcpy(settings.staging, source, static_cast<size_t>(block));
    if (!file_write_all(settings.output, settings.staging,
                        static_cast<size_t>(block)))
      fatal(Text::kOutputWrite);
    source += block;
    count -= block;
  }
}

}  // namespace rpkt
