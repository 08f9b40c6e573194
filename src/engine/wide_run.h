// Runs whose output is wider than 16 bits: 24- or 32-bit integers, or
// float or double samples, in either byte order. Every step works at the run's
// width, which is the output's.
//
// An integer run of width W takes each input sample to W bits: an integer
// sample fills the top of 32 bits (an unsigned 8-bit one with its top bit
// flipped, a G.711 byte expanded to 16 bits first) and keeps the top W of
// them, so that a narrower sample is shifted up and a wider one keeps its
// top bits; a float or double is scaled by 2^(W-1), rounded to the nearest
// integer, ties to even, and clipped, and NaN is 0. Then, as at 16 bits:
// the channels go to the output's (channel_step.h: an average of N to one
// is the exact sum over N, truncated toward zero); the volume
// multiplies by N and divides by 256, the product taken in 64 bits, the
// quotient truncated toward zero and wrapped at W bits; the rate step's
// midpoints are (a + b) / 2, truncated, its accumulator counting in Hz.
//
// A float run (a float or double output) computes in double, with no wrap
// and no clip: an input float or double is its value (an integer sample is
// its 32-bit form over 2^31), the average is the sum over N, the volume
// N * x / 256, the midpoints (a + b) / 2. Each result is rounded to the
// output's type as it is written.
//
// The converter keeps the rate accumulator and the last emitted frame in
// EngineState (prev at the run's width, or prev_float), so a stream
// converts the same however it is cut into chunks. Only whole input frames
// are converted. The frame loop is compiled for one and two channels on
// either side, and takes any other counts as values.
#ifndef RPKT_ENGINE_WIDE_RUN_H_
#define RPKT_ENGINE_WIDE_RUN_H_

#include "common/settings.h"
#include "engine/chunk_converter.h"

namespace rpkt {

// True when the output coding is one of those wider than 16 bits.
inline bool is_wide_run(const ConvSettings& settings) {
  const SampleCoding out = settings.coding[kOutputSide];
  return out == kCoding24Low || out == kCoding32Low || out == kCodingFloat32 ||
         out == kCodingFloat64 || out == kCoding24High ||
         out == kCoding32High || out == kCodingFloat32High ||
         out == kCodingFloat64High;
}

// For settings that is_wide_run, with both rates set.
ChunkConverter select_wide_run_converter(const ConvSettings& settings);

}  // namespace rpkt

#endif  // RPKT_ENGINE_WIDE_RUN_H_
