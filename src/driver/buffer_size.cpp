#include "driver/buffer_size.h"

#include "engine/band_limited.h"

namespace rpkt {

namespace {

// The chunk's size at the output's width. An output wider than 16 bits
// takes the chunk's samples at its own size; a carried frame adds at most
// one input frame, whose frames the 1,024 bytes hold.
uint64_t width_scaled_size(const ConvSettings& settings) {
  const int32_t out_bytes = sample_bytes(settings.coding[kOutputSide]);
  if (out_bytes > 2)
    return static_cast<uint64_t>(kChunkSize) /
           static_cast<uint64_t>(sample_bytes(settings.coding[kInputSide])) *
           static_cast<uint64_t>(out_bytes);
  uint64_t size = kChunkSize;
  const bool in_8bit = sample_bytes(settings.coding[kInputSide]) == 1;
  const bool out_8bit = settings.coding[kOutputSide] == kCoding8Bit;
  if (in_8bit && !out_8bit) size *= 2;
  if (!in_8bit && out_8bit) size >>= 1;
  return size;
}

}  // namespace

uint32_t output_buffer_size(const ConvSettings& settings) {
  uint64_t size = width_scaled_size(settings);
  size = size *
         static_cast<uint64_t>(channel_count(settings.channels[kOutputSide])) /
         static_cast<uint64_t>(channel_count(settings.channels[kInputSide]));
  // In 64 bits: 16,384 times a rate in Hz passes 32.
  size = size * static_cast<uint64_t>(settings.rate[kOutputSide]) /
         static_cast<uint64_t>(settings.rate[kInputSide]);
  return static_cast<uint32_t>(size) + 1024 +
         band_limited_extra_bytes(settings);
}

}  // namespace rpkt
