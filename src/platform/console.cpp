#include "platform/console.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace rpkt {

void console_write(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void console_flush() { std::fflush(stdout); }

bool console_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool console_charset_is_utf8() {
  if (std::setlocale(LC_ALL, "") == nullptr) return false;
  const char* charset = ::nl_langinfo(CODESET);
  const bool utf8 = charset != nullptr && std::strcmp(charset, "UTF-8") == 0;
  std::setlocale(LC_ALL, "C");
  return utf8;
}

}  // namespace rpkt
