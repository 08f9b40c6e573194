// The FLAC sides of a build without libFLAC: a FLAC name on either side
// ends the run with kFlacNotBuilt, so nothing else here is ever reached.
#include "common/fatal.h"
#include "formats/flac/flac_side.h"

namespace rpkt {

void require_flac() { fatal(Text::kFlacNotBuilt); }

uint64_t resolve_flac_input(ConvSettings&, File&, FlacSides&, const uint8_t*,
                            size_t, Tags&) {
  fatal(Text::kFlacNotBuilt);
}

Transfer flac_input_read(FlacSides&, uint8_t*, size_t) { return {0, true}; }

bool flac_input_failed(const FlacSides&) { return true; }

void resolve_flac_output(ConvSettings&, File&, FlacSides&, const OutputStart&,
                         const Tags&) {
  fatal(Text::kFlacNotBuilt);
}

Transfer flac_output_write(FlacSides&, const uint8_t*, size_t) {
  return {0, true};
}

void finish_flac_output(FlacSides&) {}

void release_flac_sides(FlacSides&) {}

}  // namespace rpkt
