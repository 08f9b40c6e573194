// The side an output takes when its file describes it (WAV, FLAC): 8-bit
// samples for an 8-bit input and 16-bit ones low byte first otherwise, with
// the output options' channels and rate, else the input's.
#ifndef RPKT_FORMATS_WRITTEN_SIDE_H_
#define RPKT_FORMATS_WRITTEN_SIDE_H_

#include "common/settings.h"

namespace rpkt {

// 16-bit samples are signed; 8-bit ones take `eight_bit_sign`.
void set_written_side(ConvSettings& settings, SignMode eight_bit_sign);

}  // namespace rpkt

#endif  // RPKT_FORMATS_WRITTEN_SIDE_H_
