#include "driver/buffer_size.h"

#include "engine/band_limited.h"

namespace rpkt {

uint32_t output_buffer_size(const ConvSettings& settings) {
  uint32_t size = kChunkSize;
  const bool in_8bit = sample_bytes(settings.coding[kInputSide]) == 1;
  const bool out_8bit = settings.coding[kOutputSide] == kCoding8Bit;
  if (in_8bit && !out_8bit) size *= 2;
  if (!in_8bit && out_8bit) size >>= 1;
  const bool in_mono = settings.channels[kInputSide] == 1;
  const bool out_mono = settings.channels[kOutputSide] == 1;
  if (in_mono && !out_mono) size *= 2;
  if (!in_mono && out_mono) size >>= 1;
  // In 64 bits: 16,384 times a rate in Hz passes 32.
  size = static_cast<uint32_t>(
      uint64_t{size} * static_cast<uint64_t>(settings.rate[kOutputSide]) /
      static_cast<uint64_t>(settings.rate[kInputSide]));
  return size + 1024 + band_limited_extra_bytes(settings);
}

}  // namespace rpkt
