// How large the output buffer must be for one 16,384-byte input chunk: the
// chunk size scaled by the change of width, of channel count and of rate,
// plus 1,024 bytes for the midpoints a rate rise can add. At most
// 25,166,848 bytes up to 16 bits (8-bit mono at 1 kHz to 16-bit stereo at
// 384 kHz), and 50,332,672 to a 32-bit stereo output. A band-limited run
// adds what its stage can hold back (band_limited.h): 8,192 output frames,
// 32,768 bytes of 16-bit stereo. A G.711 input is sized as an 8-bit one, one
// byte a sample. A wider input (24 to 64 bits) is sized as a 16-bit one:
// its chunk, even with the start of a frame carried over from the one
// before, holds fewer samples.
#ifndef RPKT_DRIVER_BUFFER_SIZE_H_
#define RPKT_DRIVER_BUFFER_SIZE_H_

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

constexpr int32_t kChunkSize = 16384;

uint32_t output_buffer_size(const ConvSettings& settings);

}  // namespace rpkt

#endif  // RPKT_DRIVER_BUFFER_SIZE_H_
