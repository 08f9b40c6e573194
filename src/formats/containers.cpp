/*
 * Keeps the list of container rows and answers lookups over it: by extension code, by an input's
 * first bytes, and by who reads an input's samples. The lookups return pointers to constant rows
 * that live for the whole program, so a caller may keep them. reading_row depends on the sides, so
 * its answer holds only once the input's header reader has run and had its chance to set taken_by.
 */
#include "formats/containers.h"

namespace rpkt {

// Each folder's row, defined beside its reader and writer.
extern const Container kHeaderlessContainer;  // headerless/
extern const Container kWavContainer;         // wav/
extern const Container kFlacContainer;        // flac/
extern const Container kAiffContainer;        // aiff/
// sndfile/: the containers read through libsndfile.
extern const Container kW64Container;
extern const Container kVocContainer;
extern const Container kAuContainer;
extern const Container kCafContainer;
extern const Container kSvxContainer;
extern const Container kIrcamContainer;
extern const Container kNistContainer;
extern const Container kAvrContainer;
extern const Container kPafContainer;
extern const Container kWveContainer;
extern const Container kOggContainer;
extern const Container kMp3Container;

namespace {

// A row declared above but left out here is found by no lookup.
const Container* const kRows[] = {
    &kHeaderlessContainer, &kWavContainer,   &kFlacContainer, &kAiffContainer,
    &kW64Container,        &kVocContainer,   &kAuContainer,   &kCafContainer,
    &kSvxContainer,        &kIrcamContainer, &kNistContainer, &kAvrContainer,
    &kPafContainer,        &kWveContainer,   &kOggContainer,  &kMp3Container,
};

}  // namespace

ContainerTable containers() {
  return {kRows, sizeof(kRows) / sizeof(kRows[0])};
}

const Container* container_for(FormatCode code) {
  for (const Container* row : containers())
    for (size_t i = 0; i < row->code_count; ++i)
      if (row->codes[i] == code) return row;
  return nullptr;
}

const Container* reading_row(FormatCode code, const ContainerSides& sides) {
  return sides.taken_by != nullptr ? sides.taken_by : container_for(code);
}

const Container* container_by_signature(const InputHead& head) {
  // Rows without a signature hold a null hook, so it is tested before the call.
  for (const Container* row : containers())
    if (row->signed_by != nullptr && row->signed_by(head)) return row;
  return nullptr;
}

}  // namespace rpkt
