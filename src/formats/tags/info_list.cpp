/*
 * Converts between a LIST body and a run's tags: reading steps through entries by their stated
 * sizes, and writing appends filler where a size belongs and then overwrites it.
 */
#include "formats/tags/info_list.h"

#include <string_view>

#include "formats/tags/tag_names.h"
#include "formats/wav/wav_bytes.h"

namespace rpkt {
namespace {

void put_size(std::string& out, size_t at, size_t size) {
  uint8_t bytes[4];
  put_u32(bytes, static_cast<uint32_t>(size));
  out.replace(at, 4, reinterpret_cast<const char*>(bytes), 4);
}

}  // namespace

void read_info_list(const uint8_t* body, size_t size, Tags& tags) {
  if (size < 4 || !is_tag(body, "INFO")) return;
  size_t at = 4;
  // `at` never passes `size`, so this unsigned difference cannot wrap.
  while (size - at >= 8) {
    const std::string_view id(reinterpret_cast<const char*>(body + at), 4);
    const uint32_t length = get_u32(body + at + 4);
    at += 8;
    // Entries read before a cut one stay in the tags.
    if (length > size - at) return;
    const char* field = field_for_info_id(id);
    std::string value;
    if (field != nullptr &&
        text_value({reinterpret_cast<const char*>(body + at), length}, value))
      tags.fields.push_back({field, value});
    at += length;
    if (length & 1) {
      // The last pad byte may be absent; stepping over it regardless would break the bound above.
      if (at == size) return;
      ++at;
    }
  }
}

std::string build_info_list(const Tags& tags) {
  const std::vector<InfoEntry> entries = info_entries(tags);
  if (entries.empty()) return {};
  std::string out = "LIST....INFO";
  for (const InfoEntry& entry : entries) {
    // The size counts the NUL but not the pad: "ab" gives 3 and a pad byte, "abc" gives 4 and
    // none.
    const size_t text = entry.value->size() + 1;
    out += entry.id;
    out += "....";
    put_size(out, out.size() - 4, text);
    out += *entry.value;
    out += '\0';
    if (text & 1) out += '\0';
  }
  // Leaves out the id and the size field: a single entry "ab" makes 24 bytes in all and a size of
  // 16.
  put_size(out, 4, out.size() - 8);
  return out;
}

}  // namespace rpkt
