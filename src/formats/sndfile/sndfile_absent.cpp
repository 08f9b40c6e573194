// The libsndfile side of a build without libsndfile: an input in one of
// its containers ends the run with kFormatNotBuilt, so nothing else here
// is ever reached, and a WAV or AIFF-C coding that rpkt's readers refuse
// keeps their text.
#include "common/fatal.h"
#include "formats/sndfile/sndfile_side.h"

namespace rpkt {

uint64_t resolve_sndfile_input(ConvSettings&, File&, SndfileSides&,
                               const uint8_t*, size_t, const char*, Tags&) {
  fatal(Text::kFormatNotBuilt);
}

// What rpkt's own readers refuse keeps their texts.
bool take_refused_input(ConvSettings&, File&, SndfileSides&, Text, Tags&,
                        uint64_t&) {
  return false;
}

void sndfile_expect_frames(SndfileSides&, uint64_t) {}

Transfer sndfile_input_read(SndfileSides&, uint8_t*, size_t) {
  return {0, true};
}

bool sndfile_input_failed(const SndfileSides&, Text& failure) {
  failure = Text::kFormatNotBuilt;
  return true;
}

void release_sndfile_sides(SndfileSides&) {}

}  // namespace rpkt
