// The reference converter: one chunk of input bytes in, output bytes out,
// by the plainest loop, frame by frame and step by step. It defines what
// every run's converter (select_converter.h) must give, at every width and
// channel count; the tests and the engine fuzz targets hold each converter
// to it.
//
// One loop of five steps, at the run's width: each input frame is decoded,
// one value a channel, taken to the output's channels (channel_step.h:
// passed, averaged to one, or one copied to each), scaled by the volume
// (wrapping, never clipping), and then dropped, emitted, or emitted after
// repeated midpoints as the rate accumulator decides, and each value
// emitted is encoded in the output's coding. The counts are 1 to
// kMaxChannels on either side.
//
// For an 8- or 16-bit output the width is that of signed 16-bit working
// values: 24- and 32-bit samples keep their top 16 bits; a float or double
// sample is scaled by 32768, rounded to the nearest integer, ties to even,
// and clipped, and NaN is 0; a G.711 byte is expanded by its law. For a
// wider output it is the output's, as wide_run.h describes: 24 or 32 bits,
// or double for a float or double output.
//
// The accumulator and the last emitted input frame live in EngineState
// (engine_state.h) and carry over from chunk to chunk, so a file converts
// as one continuous stream however it is cut.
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
