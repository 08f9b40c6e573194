#include "platform/console.h"

#include <cstdio>

namespace rpkt {

void console_write(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void console_flush() { std::fflush(stdout); }

}  // namespace rpkt
