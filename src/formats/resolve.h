// Filling both sides of the settings from their format codes, and naming the
// output when its name selects no format.
//
// A side's code selects its container's row (formats/containers.h), whose
// reader or writer fills the side: headerless samples from the extension
// and the options (formats/headerless/headerless_side.h), WAV, FLAC and
// AIFF from or into the file. A code of no row, and an output code of a
// read-only row, end the run through fatal.
#ifndef RPKT_FORMATS_RESOLVE_H_
#define RPKT_FORMATS_RESOLVE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/settings.h"
#include "formats/container.h"
#include "formats/flac/flac_side.h"
#include "formats/input_head.h"
#include "formats/tags/tags.h"
#include "formats/wav/wav_side.h"

namespace rpkt {

// The input file must be open: a WAV or AIFF input's header or a FLAC
// input's metadata is read from it, after the bytes of `head`, its first,
// where they were read from it already (input_head.h), and a FLAC input's
// decoder is kept in `sides`. The input's tags are added to `tags`. A
// headerless input is given its head back (give_back_head). Returns the
// input's data length: a WAV's or an AIFF's, real or not, the decoded
// sample bytes a FLAC's total gives (or kSizeUnknown), or kToEndOfFile.
DataLength resolve_input_side(ConvSettings& settings, FormatCode input_code,
                              File& input, ContainerSides& sides, Tags& tags,
                              InputHead* head = nullptr);

// Returns the output code. When the output name classifies as no format, its
// extension is rewritten from the input (of code `input_code`, as its name
// or its first bytes told): a fixed-family input gives ".WAV", any other
// known input the fixed-family member of its channels and rate. An unknown
// input leaves the code at kNoFormat.
//
// A `derived` name (made from the input name by dropping its extension)
// always gets the extension chosen from the input, added rather than
// replaced: "take.1.S44" and "take.2.S44" become "take.1.WAV" and
// "take.2.WAV", never one "take.WAV", and "take.m22.S44" becomes
// "take.m22.WAV", never a mono 22.05 kHz "take.m22".
FormatCode name_output(std::string& output_name, FormatCode input_code,
                       const ConvSettings& settings, bool derived = false);

// The output file must be open: a WAV or AIFF output's first header or a
// FLAC output's stream header is written to it, as `start` says, and a FLAC
// output's encoder is kept in `sides`. A WAV or FLAC output carries
// `tags`. On a pipe the header is held back (file_hold_start) and goes out
// in one write with the first samples, or with the whole output when that
// is shorter than kFileHeldBytes.
void resolve_output_side(ConvSettings& settings, FormatCode output_code,
                         File& output, ContainerSides& sides, const Tags& tags,
                         const OutputStart& start = OutputStart());

// Both, for a caller that holds FLAC's sides alone: what the side's row
// keeps there is in `flac` when they return.
DataLength resolve_input_side(ConvSettings& settings, FormatCode input_code,
                              File& input, FlacSides& flac, Tags& tags,
                              InputHead* head = nullptr);
void resolve_output_side(ConvSettings& settings, FormatCode output_code,
                         File& output, FlacSides& flac, const Tags& tags,
                         const OutputStart& start = OutputStart());

// Ends the run with kChannels, before the output of `output_code` is
// created, when it cannot take the input's channels: an input of more than
// two goes only to one channel (their average) or to an output whose row
// describes it in a header (WAV, FLAC, AIFF), which keeps them all. Two
// channels ('s', a stereo format) or a headerless output that would take
// the input's count are refused: no downmix suits every layout.
void check_output_channels(const ConvSettings& settings,
                           FormatCode output_code);

}  // namespace rpkt

#endif  // RPKT_FORMATS_RESOLVE_H_
