#include "formats/path.h"

#include <cstddef>
#include <utility>

namespace rpkt {
namespace {

bool is_sjis_lead_byte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at `at` (shortest form, no
// surrogates, at most U+10FFFF), or 0 when there is none.
size_t utf8_length(std::string_view text, size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  const unsigned char second = static_cast<unsigned char>(text[at + 1]);
  if (second < low || second > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (!is_continuation(static_cast<unsigned char>(text[at + i]))) return 0;
  return length;
}

bool is_valid_utf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = utf8_length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace

PathParts split_path(std::string_view path) {
  size_t start = 0;
  while (start < path.size() && (path[start] == ' ' || path[start] == '\t'))
    ++start;

  PathParts parts;
  if (path.size() - start >= 2 && is_ascii_letter(path[start]) &&
      path[start + 1] == ':') {
    parts.drive = path.substr(start, 2);
    start += 2;
  }

  // One pass that steps over Shift-JIS double-byte characters whole,
  // remembering where the final component starts and where its last dot is.
  const bool sjis = !is_valid_utf8(path);
  size_t name_start = start;
  size_t dot = std::string_view::npos;
  for (size_t i = start; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (sjis && is_sjis_lead_byte(c) && i + 1 < path.size()) {
      ++i;
    } else if (c == '\\' || c == '/') {
      name_start = i + 1;
      dot = std::string_view::npos;
    } else if (c == '.') {
      dot = i;
    }
  }

  parts.directory = path.substr(start, name_start - start);
  size_t base_end = dot == std::string_view::npos ? path.size() : dot;
  parts.base = path.substr(name_start, base_end - name_start);
  if (dot != std::string_view::npos) parts.extension = path.substr(dot);
  return parts;
}

void replace_extension(std::string& path, std::string_view ext) {
  PathParts parts = split_path(path);
  // The directory, when there is one, always ends in its separator, so the
  // rebuilt name needs none added.
  std::string rebuilt;
  rebuilt.reserve(path.size() + ext.size() + 1);
  rebuilt.append(parts.drive);
  rebuilt.append(parts.directory);
  rebuilt.append(parts.base);
  if (!ext.empty()) {
    if (ext.front() != '.') rebuilt.push_back('.');
    rebuilt.append(ext);
  }
  path = std::move(rebuilt);
}

}  // namespace rpkt
