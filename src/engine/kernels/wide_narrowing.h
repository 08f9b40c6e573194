// Converters for the input codings that only WAV files hold: 24- and
// 32-bit PCM, 32- and 64-bit float, each in either byte order, and G.711
// mu-law and A-law.
//
// Each narrows whole input frames to 16-bit working values, a block at a
// time into a small buffer of its own, and hands each block to the
// converter chosen, once for the run, for a 16-bit input of the same run
// (the converter's stage). Every later step is
// then that converter's, and the result is byte for byte and state for
// state what convert_chunk makes of the wide input.
#ifndef RPKT_ENGINE_KERNELS_WIDE_NARROWING_H_
#define RPKT_ENGINE_KERNELS_WIDE_NARROWING_H_

#include "common/settings.h"
#include "engine/chunk_converter.h"

namespace rpkt {

// For settings whose input coding is_wide.
ChunkConverter select_wide_converter(const ConvSettings& settings);

}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_WIDE_NARROWING_H_
