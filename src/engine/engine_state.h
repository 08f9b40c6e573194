// What a converter carries from one chunk of a stream to the next: the
// rate accumulator and the last input frame it emitted, or a band-limited
// run's stage. A stream starts
// from the values below; every converter leaves the state the reference
// (reference.h) leaves.
#ifndef RPKT_ENGINE_ENGINE_STATE_H_
#define RPKT_ENGINE_ENGINE_STATE_H_

#include <cstdint>

namespace rpkt {

struct BandLimitedStage;

struct EngineState {
  int32_t accumulator = 0;  // always within -input rate .. output rate
  int16_t prev_left = 0;    // last emitted input frame, before any sign flip
  int16_t prev_right = 0;
  // The same for a run wider than 16 bits (wide_run.h): left and right at
  // the run's width, or in double for a float run.
  int32_t prev_wide[2] = {0, 0};
  double prev_float[2] = {0, 0};
  // A band-limited run's filter and what it holds back (band_limited.h);
  // the run's resources own it. Null for every other run.
  BandLimitedStage* band_stage = nullptr;
};

}  // namespace rpkt

#endif  // RPKT_ENGINE_ENGINE_STATE_H_
