// How the chunks that hold tags in WAV and AIFF files map to the fields of
// a run's tags (formats/tags/tags.h), and how their text is read.
//
// The WAV LIST/INFO ids, in the order a WAV output writes them:
//   INAM TITLE, IART ARTIST, IPRD ALBUM, ICRD DATE, IGNR GENRE,
//   ICMT COMMENT, IPRT TRACKNUMBER, ICOP COPYRIGHT, ISFT ENCODER.
// ITRK is read as TRACKNUMBER too; a WAV output writes it as IPRT. A field
// DESCRIPTION is written as ICMT where there is no COMMENT. The AIFF text
// chunks NAME, AUTH, "(c) " and ANNO are TITLE, ARTIST, COPYRIGHT and
// COMMENT.
#ifndef RPKT_FORMATS_TAGS_TAG_NAMES_H_
#define RPKT_FORMATS_TAGS_TAG_NAMES_H_

#include <string>
#include <string_view>
#include <vector>

#include "formats/tags/tags.h"

namespace rpkt {

// The field of a four-byte INFO id or AIFF chunk id; nullptr for any other.
const char* field_for_info_id(std::string_view id);
const char* field_for_aiff_id(std::string_view id);

// `name` in upper case (ASCII letters only), as fields are compared and
// written.
std::string field_name(std::string_view name);

struct InfoEntry {
  const char* id;
  const std::string* value;
};

// The INFO entries of `tags`, in the order above, each id once: the first
// field of its name.
std::vector<InfoEntry> info_entries(const Tags& tags);

// The text of a chunk as a field's value: the bytes up to the first NUL,
// as UTF-8 when they are valid UTF-8, else read as code page 932. False
// when they are neither, or empty: the value is then dropped.
bool text_value(std::string_view bytes, std::string& value);

}  // namespace rpkt

#endif  // RPKT_FORMATS_TAGS_TAG_NAMES_H_
