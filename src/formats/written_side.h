// The side an output takes when its file describes it (WAV, FLAC, and any
// container like them), and how such an output takes its header.
//
// The width is the input's when the output can hold it: an input in 8-bit
// containers gives 8-bit samples; any other integer input of up to 16
// valid bits (8 valid bits in a 16- or 32-bit container too), and G.711,
// 16-bit ones; 17 to 24 valid bits 24-bit ones and 25 to 32 bits
// 32-bit ones; a float or double input the same float type where the
// container holds floats, else 24-bit integers. A width option ('b')
// names the integer width instead, whatever the input. Integer samples
// wider than 8 bits are signed, low byte first; 8-bit ones take the
// container's sign. The channels and the rate are the output options',
// else the input's.
#ifndef RPKT_FORMATS_WRITTEN_SIDE_H_
#define RPKT_FORMATS_WRITTEN_SIDE_H_

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

// The coding the rules above choose for the output side.
SampleCoding written_coding(const ConvSettings& settings, bool holds_floats);

// Sets the whole output side by those rules.
void set_written_side(ConvSettings& settings, SignMode eight_bit_sign,
                      bool holds_floats);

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
