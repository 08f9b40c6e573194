// What a converter carries from one chunk of a stream to the next: the
// rate accumulator and the last input frame it emitted, or a band-limited
// run's stage. A stream starts from the values below; every converter
// leaves the state the reference (reference.h) leaves.
#ifndef RPKT_ENGINE_ENGINE_STATE_H_
#define RPKT_ENGINE_ENGINE_STATE_H_

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

struct BandLimitedStage;

struct EngineState {
  int32_t accumulator = 0;  // always within -input rate .. output rate
  // The last emitted input frame, one value for each output channel, as
  // the rate step saw it (before any sign flip): at the run's width (16
  // bits, or 24 or 32 for a run wider than 16 bits, wide_run.h), or in
  // double for a float run. Only the output's channels count; the entries
  // past them are whatever a converter left there.
  int32_t prev[kMaxChannels] = {};
  double prev_float[kMaxChannels] = {};
  // A band-limited run's filter and what it holds back (band_limited.h);
  // the run's resources own it. Null for every other run.
  BandLimitedStage* band_stage = nullptr;
};

}  // namespace rpkt

#endif  // RPKT_ENGINE_ENGINE_STATE_H_
