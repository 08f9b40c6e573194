// An AIFF file's text chunks (formats/aiff/aiff_chunks.h) read into a run's
// tags: NAME, AUTH, "(c) " and ANNO as TITLE, ARTIST, COPYRIGHT and
// COMMENT, each text UTF-8 or else code page 932, and dropped when it is
// neither.
#ifndef RPKT_FORMATS_TAGS_AIFF_TEXTS_H_
#define RPKT_FORMATS_TAGS_AIFF_TEXTS_H_

#include <vector>

#include "formats/aiff/aiff_chunks.h"
#include "formats/tags/tags.h"

namespace rpkt {

void read_aiff_texts(const std::vector<AiffText>& texts, Tags& tags);

}  // namespace rpkt

#endif  // RPKT_FORMATS_TAGS_AIFF_TEXTS_H_
