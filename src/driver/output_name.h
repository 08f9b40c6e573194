// The output's name and format, once the input is open and resolved.
//
// The output name is the second name as typed, except in three cases,
// where rpkt makes it: with one name it is the input's name with the
// extension chosen from the input (formats/resolve.h); when the second
// name ends with a separator of folder names or names a folder that
// exists, it is that folder joined with the name the one-name form would
// make from the input's own file name ("out/" and "a/take.S44" give
// "out/take.WAV"); and when the second name's extension selects no format,
// that extension is replaced. A made name never replaces a file unless the
// line holds "--force": the run refuses it as it opens the output (see
// driver/run.cpp). "-" is standard output and takes the format of a name
// without a known extension; "-.EXT" takes the format of EXT when it is
// known, and keeps that name. Standard input with a folder as the output
// ends through fatal (Text::kOutputOpen): it has no name to put there.
#ifndef RPKT_DRIVER_OUTPUT_NAME_H_
#define RPKT_DRIVER_OUTPUT_NAME_H_

#include "common/settings.h"
#include "driver/arguments.h"

namespace rpkt {

struct OutputNaming {
  FormatCode code;
  bool made;  // rpkt made the name, or a part of it
};

// Rewrites `line.output_name` into the output's name; `input_code` is the
// input's format, as its name or its first bytes told.
OutputNaming name_the_output(CommandLine& line, FormatCode input_code,
                             const ConvSettings& settings);

}  // namespace rpkt

#endif  // RPKT_DRIVER_OUTPUT_NAME_H_
