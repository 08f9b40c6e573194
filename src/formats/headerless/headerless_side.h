// The side of a headerless file: samples alone, laid out as its
// extension says (formats/extension_table.h).
//
// The fixed family sets everything and overwrites options; ".PC8", ".PHL"
// and ".P16" take the side's options where given, else stereo 44.1 kHz
// for the input and the input's values for the output.
#ifndef RPKT_FORMATS_HEADERLESS_HEADERLESS_SIDE_H_
#define RPKT_FORMATS_HEADERLESS_HEADERLESS_SIDE_H_

#include "common/settings.h"

namespace rpkt {

// `code` is a fixed-family or an open code; an output side is set after
// the input side.
void set_headerless_side(ConvSettings& settings, StreamSide side,
                         FormatCode code);

}  // namespace rpkt

#endif  // RPKT_FORMATS_HEADERLESS_HEADERLESS_SIDE_H_
