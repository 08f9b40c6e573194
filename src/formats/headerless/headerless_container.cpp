// The headerless row: samples alone, chosen by the extension, with
// nothing before or after them.
#include "common/fatal.h"
#include "formats/container.h"
#include "formats/headerless/headerless_side.h"

namespace rpkt {
namespace {

// The fixed family, then ".PC8", ".PHL" and ".P16".
constexpr FormatCode kCodes[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, kFormatPC8, kFormatPHL, kFormatP16};

// The head is samples: given back to be read again.
DataLength read_header(ConvSettings& settings, FormatCode code, File& input,
                       ContainerSides&, Tags&, InputHead& head) {
  set_headerless_side(settings, kInputSide, code);
  if (!give_back_head(input, head)) fatal(Text::kInputRead);
  return DataLength();
}

void write_header(ConvSettings& settings, FormatCode code, File&,
                  ContainerSides&, const OutputStart&, const Tags&) {
  set_headerless_side(settings, kOutputSide, code);
}

}  // namespace

extern const Container kHeaderlessContainer = {
    "headerless",
    kCodes,
    sizeof(kCodes) / sizeof(kCodes[0]),
    nullptr,  // no signature
    read_header,
    nullptr,  // the samples are the file's bytes
    nullptr,
    nullptr,  // always built
    write_header,
    false,    // no header
    nullptr,  // written as they are
    nullptr,  // the samples start the file
    nullptr,  // no limit
    nullptr,  // nothing to finish
    nullptr,  // no header to mend
    nullptr,  // keeps nothing
    {kNoText, kNoText, kNoText, kNoText},
};

}  // namespace rpkt
