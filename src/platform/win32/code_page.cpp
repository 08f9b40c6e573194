/*
 * Turns code page 932 bytes into UTF-8 by way of UTF-16; bytes that are not valid there give false
 * and leave `utf8` as it was.
 */
#include "platform/code_page.h"

#include <windows.h>

#include "platform/win32/wide_names.h"

namespace rpkt {

bool utf8_from_cp932(std::string_view text, std::string& utf8) {
  // MultiByteToWideChar fails on a length of 0, which would make an empty text look invalid.
  if (text.empty()) {
    utf8.clear();
    return true;
  }
  const int size = static_cast<int>(text.size());
  const int wide_size = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS,
                                            text.data(), size, nullptr, 0);
  if (wide_size <= 0) return false;
  std::wstring wide(static_cast<size_t>(wide_size), L'\0');
  if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text.data(), size,
                          &wide[0], wide_size) != wide_size)
    return false;
  utf8 = utf8_from_wide(wide);
  return true;
}

}  // namespace rpkt
