/*
 * Appends one field for each text whose id is known and whose bytes decode, keeping order and
 * repeats.
 */
#include "formats/tags/aiff_texts.h"

#include "formats/tags/tag_names.h"

namespace rpkt {

void read_aiff_texts(const std::vector<AiffText>& texts, Tags& tags) {
  for (const AiffText& text : texts) {
    const char* field = field_for_aiff_id(text.id);
    std::string value;
    if (field != nullptr && text_value(text.bytes, value))
      tags.fields.push_back({field, value});
  }
}

}  // namespace rpkt
