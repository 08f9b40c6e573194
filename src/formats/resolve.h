// Filling both sides of the settings from their format codes, and naming the
// output when its name selects no format.
//
// The fixed family sets everything and overwrites options; ".PC8", ".PHL"
// and ".P16" take the side's options where given, else stereo 44.1 kHz for
// the input and the input's values for the output; WAV is read from or
// written to the file. Unsupported codes end the run through fatal.
#ifndef RPKT_FORMATS_RESOLVE_H_
#define RPKT_FORMATS_RESOLVE_H_

#include <string>

#include "common/settings.h"

namespace rpkt {

// The input file must be open: a WAV input's header is read from it.
void resolve_input_side(ConvSettings& settings, FormatCode input_code);

// Returns the output code. When the output name classifies as no format, its
// extension is rewritten from the input: a fixed-family input gives ".WAV",
// any other known input the fixed-family member of its channels and rate. An
// unknown input leaves the code at kNoFormat.
//
// A `derived` name (made from the input name by dropping its extension)
// always gets the extension chosen from the input, added rather than
// replaced: "take.1.S44" and "take.2.S44" become "take.1.WAV" and
// "take.2.WAV", never one "take.WAV", and "take.m22.S44" becomes
// "take.m22.WAV", never a mono 22.05 kHz "take.m22".
FormatCode name_output(std::string& output_name, const std::string& input_name,
                       const ConvSettings& settings, bool derived = false);

// The output file must be open: a WAV output's header is written to it.
void resolve_output_side(ConvSettings& settings, FormatCode output_code);

}  // namespace rpkt

#endif  // RPKT_FORMATS_RESOLVE_H_
