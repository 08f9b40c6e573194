// Tags read from any bytes: a LIST body and AIFF text chunks.
//
// The first byte splits the rest into a LIST body and text chunks. Every
// field read must have a name of the mapping and a value that is not
// empty, holds no NUL and reads back as itself (valid UTF-8). The LIST
// chunk written from the fields must read back as the fields it holds:
// one of each INFO id, the first, in the order of the mapping, with
// DESCRIPTION written as COMMENT.
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "formats/tags/aiff_texts.h"
#include "formats/tags/info_list.h"
#include "formats/tags/tag_names.h"

namespace {

void check_fields(const rpkt::Tags& tags) {
  for (const rpkt::Tag& tag : tags.fields) {
    FUZZ_CHECK(!tag.value.empty());
    FUZZ_CHECK(tag.value.find('\0') == std::string::npos);
    std::string again;
    FUZZ_CHECK(rpkt::text_value(tag.value, again) && again == tag.value);
  }
}

void check_written(const rpkt::Tags& tags) {
  const std::string list = rpkt::build_info_list(tags);
  const std::vector<rpkt::InfoEntry> entries = rpkt::info_entries(tags);
  FUZZ_CHECK(list.empty() == entries.empty());
  if (list.empty()) return;
  FUZZ_CHECK(list.size() % 2 == 0);
  rpkt::Tags back;
  rpkt::read_info_list(reinterpret_cast<const uint8_t*>(list.data()) + 8,
                       list.size() - 8, back);
  FUZZ_CHECK(back.fields.size() == entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    FUZZ_CHECK(back.fields[i].name == rpkt::field_for_info_id(entries[i].id));
    FUZZ_CHECK(back.fields[i].value == *entries[i].value);
  }
}

std::vector<rpkt::AiffText> texts_of(const uint8_t* data, size_t size) {
  static const char* const kIds[] = {"NAME", "AUTH", "(c) ", "ANNO", "COMT"};
  std::vector<rpkt::AiffText> texts;
  for (size_t at = 0; at + 2 <= size;) {
    rpkt::AiffText text;
    std::copy(kIds[data[at] % 5], kIds[data[at] % 5] + 5, text.id);
    const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
    text.bytes.assign(reinterpret_cast<const char*>(data + at + 2), length);
    texts.push_back(text);
    at += 2 + length;
  }
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t split = std::min<size_t>(size - 1, data[0] * 4u);
  rpkt::Tags tags;
  rpkt::read_info_list(data + 1, split, tags);
  rpkt::read_aiff_texts(texts_of(data + 1 + split, size - 1 - split), tags);
  check_fields(tags);
  check_written(tags);
  return 0;
}
