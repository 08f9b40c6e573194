// The FLAC row: decoded and encoded through the FLAC sides, which a build
// without libFLAC has too (they end the run with kFlacNotBuilt).
#include "formats/container.h"
#include "formats/flac/flac_side.h"

namespace rpkt {
namespace {

constexpr FormatCode kCodes[] = {kFormatFLAC};

bool signed_by(const InputHead& head) { return head_has(head, 0, "fLaC"); }

// The decoder takes the head before the file's bytes. A FLAC input's total
// is checked by its decoding, so it is no real size.
DataLength read_header(ConvSettings& settings, FormatCode, File& input,
                       FlacSides& sides, Tags& tags, InputHead& head) {
  const uint64_t bytes =
      resolve_flac_input(settings, input, sides, head.bytes, head.size, tags);
  head.size = 0;
  return {bytes, false};
}

void write_header(ConvSettings& settings, FormatCode, File& output,
                  FlacSides& sides, const OutputStart& start,
                  const Tags& tags) {
  resolve_flac_output(settings, output, sides, start, tags);
}

void finish(const ConvSettings&, File&, FlacSides& sides, uint64_t, const Tags&,
            const OutputStart&) {
  finish_flac_output(sides);
}

}  // namespace

extern const Container kFlacContainer = {
    "FLAC",
    kCodes,
    sizeof(kCodes) / sizeof(kCodes[0]),
    signed_by,
    read_header,
    flac_input_read,
    flac_input_failed,
    require_flac,
    write_header,
    true,
    flac_output_write,
    nullptr,  // the encoder writes the stream header itself
    nullptr,  // no limit
    finish,
    nullptr,  // the stream is finished when the sides are released
    release_flac_sides,
    {Text::kFlacHeader, Text::kFlacFormat, Text::kFlacRate, kNoText},
};

}  // namespace rpkt
