#include "platform/code_page.h"

#include <iconv.h>

#include <vector>

namespace rpkt {

bool utf8_from_cp932(std::string_view text, std::string& utf8) {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  // A CP932 character of one or two bytes is at most three UTF-8 bytes.
  std::vector<char> out(text.size() * 3 + 1);
  char* in_at = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* out_at = out.data();
  size_t out_left = out.size();
  const size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1) || in_left != 0) return false;
  utf8.assign(out.data(), static_cast<size_t>(out_at - out.data()));
  return true;
}

}  // namespace rpkt
