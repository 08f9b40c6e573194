// The output's name and format, once the input is open and resolved.
//
// The output name is the second name as typed, except in three cases,
// where rpkt makes it: with one name it is the input's name with the
// extension chosen from the input (formats/resolve.h); when the second
// name ends with a separator of folder names or names a folder that
// exists, it is that folder joined with the name the one-name form would
// make from the input's own file name ("out/" and "a/take.S44" give
// "out/take.WAV"); and when the second name's extension selects no format,
// that extension is replaced. "--to=EXT" ends the first two made names
// with EXT as typed, in its format. Standard input with a folder as the
// output ends through fatal (Text::kOutputOpen): it has no name to put
// there.
//
// Standard output ("-", "-.EXT", or a name that is standard output's own
// file, such as /dev/stdout) and a second name that is an existing
// character device or FIFO (/dev/null, a named pipe; NUL on Windows) keep
// their names as typed: they take the format of a known extension, else
// the one the one-name form would choose.
//
// A guarded name must be new: the run refuses it when anything has it (see
// driver/file_run.cpp). A name rpkt made is guarded, and so is a name
// typed whole whose format is of the input's own kind: the same
// container's row (formats/containers.h: WAV, FLAC or AIFF, the input's as
// its first bytes tell), headerless samples of any layout on both sides
// among them. That is what a glob expands to (`rpkt *.wav` gives A.wav
// B.wav), and the file it would replace is a recording.
// "--force" guards nothing; a device or standard output is never guarded.
#ifndef RPKT_DRIVER_OUTPUT_NAME_H_
#define RPKT_DRIVER_OUTPUT_NAME_H_

#include "common/settings.h"
#include "driver/arguments.h"

namespace rpkt {

struct OutputNaming {
  FormatCode code;
  bool guarded;  // nothing may have the name: the output must be new
};

// Rewrites `line.output_name` into the output's name; `input_code` is the
// input's format, as its name or its first bytes told.
OutputNaming name_the_output(CommandLine& line, FormatCode input_code,
                             const ConvSettings& settings);

}  // namespace rpkt

#endif  // RPKT_DRIVER_OUTPUT_NAME_H_
