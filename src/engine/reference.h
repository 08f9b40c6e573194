// The reference converter: one chunk of input bytes in, output bytes out,
// by the plainest loop, frame by frame and step by step. It defines what
// every run's converter (select_converter.h) must give.
//
// Each input frame is decoded to signed 16-bit working values (24- and
// 32-bit samples keep their top 16 bits; a float or double sample is scaled
// by 32768, rounded to the nearest integer, ties to even, and clipped, and
// NaN is 0; a G.711 byte is expanded by its law), one value a channel,
// taken to the output's channels (channel_step.h: passed, averaged to one,
// or one copied to each), scaled by the volume (wrapping, never clipping),
// and then dropped, emitted, or emitted after repeated midpoints as the
// rate accumulator decides. Every step loops over the run's channel
// counts, 1 to kMaxChannels on either side. The accumulator and the
// last emitted input frame live in EngineState (engine_state.h) and carry
// over from chunk to chunk, so a file converts as one continuous stream
// however it is cut.
//
// Only whole input frames are converted: the bytes of an incomplete last
// frame are left unread. `out` must hold the worst case that the run
// sequence sizes its output buffer for. Both rates must be set (in Hz); the
// channels, codings and signs as the format resolution leaves them.
#ifndef RPKT_ENGINE_REFERENCE_H_
#define RPKT_ENGINE_REFERENCE_H_

#include <cstdint>

#include "common/settings.h"
#include "engine/engine_state.h"

namespace rpkt {

// Returns the number of bytes written to `out`.
int32_t convert_chunk(const ConvSettings& settings, EngineState& state,
                      const uint8_t* in, int32_t count, uint8_t* out);

}  // namespace rpkt

#endif  // RPKT_ENGINE_REFERENCE_H_
