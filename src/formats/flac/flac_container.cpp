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
                       ContainerSides& sides, Tags& tags, InputHead& head) {
  const uint64_t bytes = resolve_flac_input(settings, input, sides.flac,
                                            head.bytes, head.size, tags);
  head.size = 0;
  return {bytes, false};
}

void write_header(ConvSettings& settings, FormatCode, File& output,
                  ContainerSides& sides, const OutputStart& start,
                  const Tags& tags) {
  resolve_flac_output(settings, output, sides.flac, start, tags);
}

void finish(const ConvSettings&, File&, ContainerSides& sides, uint64_t,
            const Tags&, const OutputStart&) {
  finish_flac_output(sides.flac);
}

Transfer read_samples(ContainerSides& sides, uint8_t* into, size_t count) {
  return flac_input_read(sides.flac, into, count);
}

// A decoding failure is a failed read.
bool read_failed(const ContainerSides& sides, Text& failure) {
  if (!flac_input_failed(sides.flac)) return false;
  failure = Text::kInputRead;
  return true;
}

Transfer write_samples(ContainerSides& sides, const uint8_t* from,
                       size_t count) {
  return flac_output_write(sides.flac, from, count);
}

void release(ContainerSides& sides) { release_flac_sides(sides.flac); }

}  // namespace

extern const Container kFlacContainer = {
    "FLAC",
    kCodes,
    sizeof(kCodes) / sizeof(kCodes[0]),
    signed_by,
    read_header,
    read_samples,
    read_failed,
    require_flac,
    write_header,
    true,
    write_samples,
    nullptr,  // the encoder writes the stream header itself
    nullptr,  // no limit
    finish,
    nullptr,  // the stream is finished when the sides are released
    release,
    {Text::kFlacHeader, Text::kFlacFormat, Text::kFlacRate, kNoText},
};

}  // namespace rpkt
