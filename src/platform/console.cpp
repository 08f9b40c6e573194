/*
 * Sends the console's bytes to the POSIX standard descriptors, tells whether one is a terminal,
 * and picks language and character set from the locale names alone, so the flag passed for a
 * terminal changes nothing here.
 */
#include "platform/console.h"

#include <errno.h>
#include <unistd.h>

#include "platform/console_stream.h"

namespace rpkt {
namespace {

int fd_of(ConsoleStream stream) {
  return stream == ConsoleStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

bool console_stream_write(ConsoleStream stream, std::string_view bytes) {
  const int fd = fd_of(stream);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A signal that came before any byte moved: the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part: 10 of 30 bytes leave 20 for the next turn.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool console_stream_is_terminal(ConsoleStream stream) {
  return ::isatty(fd_of(stream)) == 1;
}

std::string console_name(std::string_view name, ConsoleCharset) {
  return std::string(name);
}

ConsoleCharset console_charset(bool) {
  const char* name = charset_locale_name();
  return name != nullptr ? charset_of_locale_name(name)
                         : ConsoleCharset::kShiftJis;
}

ConsoleLanguage console_language(bool) {
  const char* name = messages_locale_name();
  return name != nullptr ? language_of_locale_name(name)
                         : ConsoleLanguage::kUnset;
}

}  // namespace rpkt
