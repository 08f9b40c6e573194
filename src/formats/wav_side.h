// The WAV side of a run: the input read from its header, the output given a
// provisional header when it is created and its final one when all sample
// bytes are out. Every failure ends the run through fatal.
#ifndef RPKT_FORMATS_WAV_SIDE_H_
#define RPKT_FORMATS_WAV_SIDE_H_

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

// Walks the chunks of the freshly opened input up to its sample data, which
// it is left at, and fills the input side and the input's data length;
// options given for the input are overwritten. A bad layout, an encoding
// that is not read and a rate that is none of the six end the run, in that
// order of checking.
void resolve_wav_input(ConvSettings& settings);

// Fills the output side (width and sign from the input, channels and rate
// from the output options or else the input) and writes a header with data
// length 0 to the freshly created output.
void resolve_wav_output(ConvSettings& settings);

// Closes the output, reopens it by name without truncation and rewrites the
// header with `data_length` sample bytes. The reopened file is left open.
void finish_wav_output(ConvSettings& settings, const char* output_name,
                       uint64_t data_length);

}  // namespace rpkt

#endif  // RPKT_FORMATS_WAV_SIDE_H_
