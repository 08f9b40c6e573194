// The side an output takes when its file describes it (WAV, FLAC): 8-bit
// samples for an 8-bit input and 16-bit ones low byte first otherwise, with
// the output options' channels and rate, else the input's; and how such an
// output takes its header.
#ifndef RPKT_FORMATS_WRITTEN_SIDE_H_
#define RPKT_FORMATS_WRITTEN_SIDE_H_

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

// 16-bit samples are signed; 8-bit ones take `eight_bit_sign`.
void set_written_side(ConvSettings& settings, SignMode eight_bit_sign);

// How the output takes its header: a file that can seek gets a provisional
// one, completed at the end; a stream gets one header, before the first
// sample, that is never rewritten. `input_bytes` are the input's sample
// bytes when they are known before converting (a regular input), else
// kSizeUnknown: a stream's header then holds the exact length, and a WAV
// output of either kind takes the layout that length needs.
struct OutputStart {
  bool stream = false;
  uint64_t input_bytes = kSizeUnknown;
};

}  // namespace rpkt

#endif  // RPKT_FORMATS_WRITTEN_SIDE_H_
