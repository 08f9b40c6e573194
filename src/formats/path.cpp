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

  // One pass that steps over double-byte characters whole, remembering where
  // the final component starts and where its last dot is.
  size_t name_start = start;
  size_t dot = std::string_view::npos;
  for (size_t i = start; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (is_sjis_lead_byte(c) && i + 1 < path.size()) {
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
