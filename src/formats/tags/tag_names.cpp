/*
 * Maps chunk ids to field names through two small tables and decodes chunk text to UTF-8. Reading
 * looks an id up and then passes the text to text_value; writing goes the other way, with
 * info_entries walking the front of the INFO table and picking one value per row. The entries
 * point into the Tags they were made from, which must outlive them unchanged.
 */
#include "formats/tags/tag_names.h"

#include <cstdint>

#include "platform/code_page.h"

namespace rpkt {
namespace {

struct NameRow {
  const char* id;
  const char* field;
};

// In the order a WAV output writes them.
constexpr NameRow kInfoNames[] = {
    {"INAM", "TITLE"},       {"IART", "ARTIST"},    {"IPRD", "ALBUM"},
    {"ICRD", "DATE"},        {"IGNR", "GENRE"},     {"ICMT", "COMMENT"},
    {"IPRT", "TRACKNUMBER"}, {"ICOP", "COPYRIGHT"}, {"ISFT", "ENCODER"},
    {"ITRK", "TRACKNUMBER"},  // read only
};
// Keeps ITRK out of the written rows, where it would repeat TRACKNUMBER. A new written row goes
// before it, with this count raised.
constexpr size_t kWrittenInfoNames = 9;

constexpr NameRow kAiffNames[] = {
    {"NAME", "TITLE"},
    {"AUTH", "ARTIST"},
    {"(c) ", "COPYRIGHT"},
    {"ANNO", "COMMENT"},
};

template <size_t N>
const char* field_in(const NameRow (&rows)[N], std::string_view id) {
  // The whole id is compared, so "(c)" without its trailing blank finds nothing.
  for (const NameRow& row : rows)
    if (id == row.id) return row.field;
  return nullptr;
}

// The match is case-sensitive and relies on names already being in upper case.
const std::string* first_value(const Tags& tags, std::string_view name) {
  for (const Tag& tag : tags.fields)
    if (tag.name == name) return &tag.value;
  return nullptr;
}

// Continuation bytes of a lead byte, or -1 for a byte that leads nothing.
int continuations(unsigned char lead) {
  if (lead < 0x80) return 0;
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

// No overlong forms, no surrogates, nothing past U+10FFFF.
bool is_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int more = continuations(lead);
    if (more < 0 || text.size() - i - 1 < static_cast<size_t>(more))
      return false;
    // The mask keeps the lead's payload bits: 0xE3 has two continuations, 0x3F >> 2 is 0x0F, and 3
    // is left. With 0x81 0x82 after it the code becomes 0x3042.
    uint32_t code = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    // The smallest code that needs each length; 0xE0 0x80 0x80 decodes to 0, under 0x800, and is
    // refused as overlong.
    const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[more] || (code >= 0xD800 && code <= 0xDFFF) ||
        code > 0x10FFFF)
      return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

}  // namespace

const char* field_for_info_id(std::string_view id) {
  return field_in(kInfoNames, id);
}

const char* field_for_aiff_id(std::string_view id) {
  return field_in(kAiffNames, id);
}

std::string field_name(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::vector<InfoEntry> info_entries(const Tags& tags) {
  std::vector<InfoEntry> entries;
  for (size_t i = 0; i < kWrittenInfoNames; ++i) {
    const NameRow& row = kInfoNames[i];
    const std::string* value = first_value(tags, row.field);
    if (value == nullptr && std::string_view(row.id) == "ICMT")
      value = first_value(tags, "DESCRIPTION");
    if (value != nullptr) entries.push_back({row.id, value});
  }
  return entries;
}

bool text_value(std::string_view bytes, std::string& value) {
  // Without a NUL, find gives npos and substr keeps all the bytes.
  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  if (text.empty()) return false;
  // UTF-8 goes first because its strict byte pattern seldom fits code page 932 text by chance.
  if (is_utf8(text)) {
    value.assign(text);
    return true;
  }
  return utf8_from_cp932(text, value);
}

}  // namespace rpkt
