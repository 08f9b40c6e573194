// The WAV side of a run: the input read from its header, the output given a
// provisional header when it is created and its final one when all sample
// bytes are out. Every failure ends the run through fatal.
#ifndef RPKT_FORMATS_WAV_SIDE_H_
#define RPKT_FORMATS_WAV_SIDE_H_

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

// Reads the 44-byte header from the freshly opened input and fills the input
// side; options given for the input are overwritten.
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
