// Splitting, classifying and re-extending names of any bytes and length.
//
// The first byte picks the extension to put on the name and whether the rest
// is repeated into a name of thousands of bytes; the rest is the name. The
// parts of a split must read back as the name without its leading blanks; in
// a valid UTF-8 name every separator and dot counts; a new extension must
// leave the drive, directory and base as they were and be what the name
// then classifies as, unless it changes the name's kind (a name that was not
// valid UTF-8 only for bytes of its old extension is split as UTF-8 once
// they are gone, and may split otherwise).
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "formats/extension_table.h"
#include "formats/path.h"

namespace {

struct Choice {
  const char* extension;
  rpkt::FormatCode code;  // what a name with it classifies as
};

// clang-format off
constexpr Choice kChoices[] = {
    {"", rpkt::kNoFormat}, {"WAV", 32}, {".wav", 32},  {"wave", 32},
    {"S44", 1},            {"m22", 6},  {".M16", 8},   {"S24", 11},
    {"P44", 0},            {"PC8", 16}, {".phl", 17},  {"P16", 18},
    {"M48x", 4},           {"RAW", rpkt::kNoFormat},
};
// clang-format on
constexpr size_t kChoiceCount = sizeof(kChoices) / sizeof(kChoices[0]);

bool is_lead_range(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC);
}

bool is_ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Valid UTF-8, decoded the plain way: shortest forms, no surrogates, at
// most U+10FFFF.
bool is_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80       ? 1
               : c >> 5 == 6  ? 2
               : c >> 4 == 14 ? 3
               : c >> 3 == 30 ? 4
                              : 0;
    if (n == 0 || i + n > text.size()) return false;
    uint32_t code = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      const unsigned char t = static_cast<unsigned char>(text[i + k]);
      if (t >> 6 != 2) return false;
      code = code << 6 | (t & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
      return false;
    i += n;
  }
  return true;
}

bool inside(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() &&
          part.data() + part.size() <= whole.data() + whole.size());
}

std::string_view without_leading_blanks(std::string_view path) {
  size_t start = 0;
  while (start < path.size() && (path[start] == ' ' || path[start] == '\t'))
    ++start;
  return path.substr(start);
}

std::string joined(const rpkt::PathParts& parts) {
  std::string text(parts.drive);
  text.append(parts.directory).append(parts.base).append(parts.extension);
  return text;
}

void check_split(std::string_view path, const rpkt::PathParts& parts) {
  FUZZ_CHECK(joined(parts) == without_leading_blanks(path));
  FUZZ_CHECK(inside(parts.drive, path) && inside(parts.directory, path) &&
             inside(parts.base, path) && inside(parts.extension, path));
  FUZZ_CHECK(parts.drive.empty() ||
             (parts.drive.size() == 2 && parts.drive[1] == ':'));
  FUZZ_CHECK(parts.directory.empty() || parts.directory.back() == '\\' ||
             parts.directory.back() == '/');
  FUZZ_CHECK(parts.extension.empty() || parts.extension.front() == '.');
  if (!is_ascii(path) && !is_utf8(path)) return;
  // Without double-byte characters every separator and dot counts.
  const std::string_view file = path.substr(path.find_last_of("\\/") + 1);
  FUZZ_CHECK(parts.base.find_first_of("\\/") == std::string_view::npos);
  FUZZ_CHECK(parts.extension.find_first_of("\\/") == std::string_view::npos);
  FUZZ_CHECK(parts.extension.rfind('.') == 0 || parts.extension.empty());
  FUZZ_CHECK(parts.extension.empty() ==
             (file.find('.') == std::string_view::npos));
}

void check_replace(const std::string& path, const rpkt::PathParts& before,
                   const Choice& choice) {
  std::string rebuilt = path;
  rpkt::replace_extension(rebuilt, choice.extension);
  const std::string_view extension = choice.extension;
  const std::string_view bare = extension.empty() || extension.front() != '.'
                                    ? extension
                                    : extension.substr(1);
  const rpkt::PathParts after = rpkt::split_path(rebuilt);
  check_split(rebuilt, after);
  if (extension.empty()) {
    FUZZ_CHECK(rebuilt == std::string(before.drive) +
                              std::string(before.directory) +
                              std::string(before.base));
    return;
  }
  if (is_utf8(path) != is_utf8(rebuilt)) return;
  // A base that ends in a lone lead byte takes the new dot as its second
  // byte; that name had no extension to begin with and cannot keep one.
  if (!is_utf8(path) && !before.base.empty() &&
      is_lead_range(before.base.back()))
    return;
  FUZZ_CHECK(after.drive == before.drive);
  FUZZ_CHECK(after.directory == before.directory);
  FUZZ_CHECK(after.base == before.base);
  FUZZ_CHECK(after.extension.size() == bare.size() + 1 &&
             after.extension.substr(1) == bare);
  FUZZ_CHECK(rpkt::classify_extension(rebuilt) == choice.code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Choice& choice = kChoices[(data[0] & 0x7F) % kChoiceCount];
  const std::string piece(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string path = piece;
  if ((data[0] & 0x80) && !piece.empty())
    while (path.size() < 4000) path += piece;

  const rpkt::PathParts parts = rpkt::split_path(path);
  check_split(path, parts);
  check_replace(path, parts, choice);
  return 0;
}
