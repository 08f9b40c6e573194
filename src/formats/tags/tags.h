// The tags a run carries from its input to its output: title, artist and
// the like, as named fields of text.
//
// A field's name is a Vorbis comment's, in upper case ("TITLE", "ARTIST");
// its value is UTF-8. The fields are kept in the order the input gives
// them, each name as often as it comes. A WAV or AIFF input gives the
// fields its chunks map to (formats/tags/tag_names.h); a FLAC input gives
// all of its comments, and its PICTURE blocks are kept by its FLAC side.
#ifndef RPKT_FORMATS_TAGS_TAGS_H_
#define RPKT_FORMATS_TAGS_TAGS_H_

#include <string>
#include <vector>

namespace rpkt {

struct Tag {
  std::string name;
  std::string value;
};

struct Tags {
  std::vector<Tag> fields;
};

}  // namespace rpkt

#endif  // RPKT_FORMATS_TAGS_TAGS_H_
