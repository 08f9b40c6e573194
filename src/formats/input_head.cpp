/*
 * Reads an input's first bytes and chooses its format from them, falling back on the name's
 * extension. The head stays with the caller, since those bytes are gone from a pipe.
 */
#include "formats/input_head.h"

#include <cstring>

#include "common/fatal.h"
#include "formats/containers.h"
#include "formats/extension_table.h"

namespace rpkt {

bool head_has(const InputHead& head, size_t at, const char* tag) {
  // The size test comes first, as a short file fills only part of the head: a tag at offset 8
  // needs 12 bytes.
  return head.size >= at + 4 && std::memcmp(head.bytes + at, tag, 4) == 0;
}

bool head_starts(const InputHead& head, const void* bytes, size_t size) {
  return head.size >= size && std::memcmp(head.bytes, bytes, size) == 0;
}

bool read_input_head(File& input, InputHead& head) {
  const int64_t got = file_read(input, head.bytes, kInputHeadSize);
  if (got < 0) return false;
  head.size = static_cast<size_t>(got);
  return true;
}

FormatCode format_by_content(const InputHead& head) {
  const Container* row = container_by_signature(head);
  return row != nullptr ? row->codes[0] : kNoFormat;
}

FormatCode tell_input_format(File& input, const char* name, InputHead& head) {
  if (!read_input_head(input, head)) fatal(Text::kInputRead);
  const FormatCode code = format_by_content(head);
  if (code != kNoFormat) return code;
  if (name == nullptr) fatal(Text::kWavHeader);
  return classify_extension(name);
}

bool give_back_head(File& input, InputHead& head) {
  // A pipe cannot be rewound, so its head stays filled for replay. A regular file's head is
  // emptied, or its samples would be read twice.
  if (file_regular_size(input) < 0) return true;
  head.size = 0;
  return file_seek(input, 0);
}

}  // namespace rpkt
