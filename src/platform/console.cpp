/*
 * Sends console bytes straight to standard output or standard error, and judges charset and
 * language from the locale variables of the environment.
 */
#include "platform/console.h"

#include <errno.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/console_stream.h"

namespace rpkt {
namespace {

int fd_of(ConsoleStream stream) {
  return stream == ConsoleStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace

bool console_stream_write(ConsoleStream stream, std::string_view bytes) {
  const int fd = fd_of(stream);
  // One write may take fewer bytes than offered: if 4 of 10 go out, the next turn offers the other
  // 6.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 counts as failure too, since retrying it could loop forever.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool console_stream_is_terminal(ConsoleStream stream) {
  return ::isatty(fd_of(stream)) == 1;
}

bool locale_name_is_utf8(const char* name) {
  // language_territory.codeset@modifier
  std::string_view text(name);
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = text.substr(dot + 1);
  // Without an '@', find gives npos and substr keeps the whole codeset; "ja_JP.UTF-8@x" is cut to
  // "UTF-8".
  codeset = codeset.substr(0, codeset.find('@'));
  return equal_ignoring_case(codeset, "UTF-8") ||
         equal_ignoring_case(codeset, "utf8");
}

std::string console_shift_jis_name(std::string_view name) {
  return std::string(name);
}

ConsoleLanguage console_language() {
  const char* name = messages_locale_name();
  // language_of_locale_name hands the name to strcmp, so nullptr must not reach it.
  return name != nullptr ? language_of_locale_name(name)
                         : ConsoleLanguage::kUnset;
}

bool console_charset_is_utf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first non-empty variable decides alone: LC_ALL=C gives false even when LANG is
    // en_US.UTF-8.
    if (value != nullptr && value[0] != '\0') return locale_name_is_utf8(value);
  }
  return false;
}

}  // namespace rpkt
