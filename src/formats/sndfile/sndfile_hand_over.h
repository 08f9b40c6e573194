// A WAV or AIFF-C input that rpkt's own reader refuses for its coding (IMA
// or MS ADPCM, GSM 6.10, G.721 or G.723, NMS ADPCM, DWVW) is read through
// libsndfile instead, so that only what rpkt does not read goes there.
#ifndef RPKT_FORMATS_SNDFILE_SNDFILE_HAND_OVER_H_
#define RPKT_FORMATS_SNDFILE_SNDFILE_HAND_OVER_H_

#include "common/settings.h"
#include "formats/container.h"
#include "formats/tags/tags.h"
#include "platform/file.h"

namespace rpkt {

// Reads the input again from its start through libsndfile, fills the input
// side, adds its tags and names the row that reads its samples in `sides`;
// returns its decoded sample bytes. What libsndfile does not read either,
// and any input on a stream, whose bytes read so far cannot be read again,
// ends the run with the refusing row's `texts.format`; a rate outside
// kMinRate..kMaxRate with its `texts.rate`.
DataLength hand_over_refused_coding(ConvSettings& settings, File& input,
                                    ContainerSides& sides, Tags& tags,
                                    const ContainerTexts& texts);

}  // namespace rpkt

#endif  // RPKT_FORMATS_SNDFILE_SNDFILE_HAND_OVER_H_
