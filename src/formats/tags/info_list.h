// A WAV file's LIST chunk of type INFO, read into a run's tags and written
// from them.
//
// The body is "INFO" and then entries, each a four-byte id, a 32-bit
// little-endian size, the text and a pad byte after an odd size. Entries
// whose id maps to no field (formats/tags/tag_names.h), and texts that are
// neither UTF-8 nor code page 932, are passed over; a body cut inside an
// entry ends the reading there. A written chunk holds the fields in the
// order of the mapping, each text UTF-8 with one NUL, padded to an even
// size.
#ifndef RPKT_FORMATS_TAGS_INFO_LIST_H_
#define RPKT_FORMATS_TAGS_INFO_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/tags/tags.h"

namespace rpkt {

// `body` is a LIST chunk's body, of any type: only INFO is read.
void read_info_list(const uint8_t* body, size_t size, Tags& tags);

// The whole LIST chunk, header included; empty when no field maps to INFO.
std::string build_info_list(const Tags& tags);

}  // namespace rpkt

#endif  // RPKT_FORMATS_TAGS_INFO_LIST_H_
