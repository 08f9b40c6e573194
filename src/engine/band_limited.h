// Band-limited rate conversion: the rate step a run takes instead of the
// engine's when the option 'q' is given and the two rates differ.
//
// Each input frame is decoded, its channels taken to the fewer of the two
// sides' counts (averaged to one, or kept), and the volume applied, all by
// the engine's own equal-rate converter, so exactly as the engine does
// (8-bit samples as the high byte, the average truncated, the volume
// wrapping). That stream of 16-bit values goes through libsoxr's SOXR_HQ
// filter (linear phase, passband to 91.4% of the lower rate's Nyquist
// frequency, 20-bit precision), on one thread and without dither; each
// filtered value is rounded to the nearest integer, ties to even, and
// clipped to -32768..32767. The engine's equal-rate converter then copies
// one channel to each where the output has more, and encodes the output's
// width, byte order and sign (an 8-bit output keeps the high byte). So a
// stream is filtered as mono whenever either side is mono, and at the
// input's count otherwise.
//
// A run to an output wider than 16 bits (engine/wide_run.h) does the same
// at its width: its own converter decodes, mixes and scales to 24- or
// 32-bit values (or doubles for a float output), the filter takes them in
// double, an integer run rounds each filtered value to the nearest, ties
// to even, and clips it to its width, and a float run writes it rounded to
// the output's type.
//
// The output is time-aligned with the input (the library takes its filter's
// delay out) and as long as the engine's: after n input frames at most
// output_frames_for(n) frames have come out, and the flush after the last
// chunk ends the stream at exactly that count, dropping the rest of the
// filter's tail or padding it with silence. The bytes depend only on the
// input and the settings: the same on every run, however the input is cut
// into chunks.
//
// The filter delays its output by a few thousand frames between common
// rates, and by up to about 46,000 output frames at the steepest rise (1
// to 384 kHz); at the steepest fall it takes some 480,000 input frames
// before its first output. That output is held back and comes out with
// later chunks or the flush; one call never yields more than the engine
// would for the same frames plus kBandLimitedSlackFrames frames.
#ifndef RPKT_ENGINE_BAND_LIMITED_H_
#define RPKT_ENGINE_BAND_LIMITED_H_

#include <cstdint>

#include "common/settings.h"
#include "engine/chunk_converter.h"
#include "engine/engine_state.h"

namespace rpkt {

constexpr int32_t kBandLimitedSlackFrames = 4096;

// True when this build has the stage and its library loads; the first call
// loads it. Always false in a build made with RPKT_SOXR off.
bool band_limited_available();

// True for a run whose rate the stage converts.
inline bool runs_band_limited(const ConvSettings& settings) {
  return settings.band_limited &&
         settings.rate[kInputSide] != settings.rate[kOutputSide];
}

// What one chunk of such a run can yield beyond the engine's bound: a chunk
// can reach the stage in two calls, when a cut frame is carried into it.
inline uint32_t band_limited_extra_bytes(const ConvSettings& settings) {
  if (!runs_band_limited(settings)) return 0;
  return static_cast<uint32_t>(2 * kBandLimitedSlackFrames *
                               frame_bytes(settings.coding[kOutputSide],
                                           settings.channels[kOutputSide]));
}

// Sets `stage` to a new stage for a run that runs_band_limited, to null for
// any other. It is set before the filter is made, so that it is released
// with the run's resources when making the filter ends the run through
// fatal. close_band_limited releases a stage; null is none.
void open_band_limited(const ConvSettings& settings, BandLimitedStage*& stage);
void close_band_limited(BandLimitedStage* stage);

// The ChunkConverter function of a run that runs_band_limited; its state
// carries the run's open stage (EngineState::band_stage).
int32_t convert_band_limited(const ChunkConverter& run, EngineState& state,
                             const uint8_t* in, int32_t count, uint8_t* out);

// The stream's rest after the last chunk, the converter's flush: call until
// it returns 0. Each call writes at most kBandLimitedSlackFrames frames.
int32_t flush_band_limited(const ChunkConverter& run, EngineState& state,
                           uint8_t* out);

}  // namespace rpkt

#endif  // RPKT_ENGINE_BAND_LIMITED_H_
