// How many frames the rate step emits for a whole stream, known before the
// stream is converted.
//
// The accumulator starts at 0, grows by the output rate for every input
// frame and drops by the input rate for every frame emitted, and after each
// input frame it lies within output rate - input rate .. output rate - 1.
// So after n input frames exactly floor((n - 1) * O / I) + 1 frames have been
// emitted (none for n = 0), whatever the rates and however the stream is cut
// into chunks.
#ifndef RPKT_ENGINE_FRAME_COUNT_H_
#define RPKT_ENGINE_FRAME_COUNT_H_

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

// `input_frames` whole input frames at `in_rate`, emitted at `out_rate`
// (both in Hz). Exact for any count: the product is split at whole
// multiples of the input rate, so that it never passes 64 bits.
inline uint64_t output_frames_for(uint64_t input_frames, RateCode in_rate,
                                  RateCode out_rate) {
  if (input_frames == 0) return 0;
  const uint64_t in = static_cast<uint64_t>(in_rate);
  const uint64_t out = static_cast<uint64_t>(out_rate);
  const uint64_t n = input_frames - 1;
  return n / in * out + n % in * out / in + 1;
}

// The sample bytes that converting `input_bytes` with `settings` yields: its
// whole input frames, emitted at the output's rate and frame size.
inline uint64_t output_bytes_for(const ConvSettings& settings,
                                 uint64_t input_bytes) {
  const uint64_t in_frame = static_cast<uint64_t>(
      frame_bytes(settings.coding[kInputSide], settings.channels[kInputSide]));
  const uint64_t out_frame = static_cast<uint64_t>(frame_bytes(
      settings.coding[kOutputSide], settings.channels[kOutputSide]));
  return output_frames_for(input_bytes / in_frame, settings.rate[kInputSide],
                           settings.rate[kOutputSide]) *
         out_frame;
}

}  // namespace rpkt

#endif  // RPKT_ENGINE_FRAME_COUNT_H_
