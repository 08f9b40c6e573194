// How large the output buffer must be for one 16,384-byte input chunk: the
// chunk size scaled by the change of width, of channels and of rate, plus
// 1,024 bytes for the midpoints a rate rise can add. At most 3,146,752
// bytes (8-bit mono at 8 kHz to 16-bit stereo at 384 kHz);
// a band-limited run adds what its stage can hold back (band_limited.h), up
// to 32,768 bytes more. A G.711 input is sized as an 8-bit one, one byte a
// sample. A wider input (24 to 64 bits) is sized as a 16-bit one: its chunk,
// even with the start of a frame carried over from the one before, holds
// fewer samples.
#ifndef RPKT_DRIVER_BUFFER_SIZE_H_
#define RPKT_DRIVER_BUFFER_SIZE_H_

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

constexpr int32_t kChunkSize = 16384;

uint32_t output_buffer_size(const ConvSettings& settings);

}  // namespace rpkt

#endif  // RPKT_DRIVER_BUFFER_SIZE_H_
