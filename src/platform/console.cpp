#include "platform/console.h"

#include <errno.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace rpkt {
namespace {

struct Console {
  int fd = STDOUT_FILENO;
  bool broken = false;  // a write failed: later ones are skipped
  std::string pending;
};

Console g_console;

// Writes every byte, or gives up on the first failure.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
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

void console_use_standard_error() {
  console_flush();
  g_console.fd = STDERR_FILENO;
}

void console_write(std::string_view bytes) {
  if (!g_console.broken) g_console.pending.append(bytes);
}

void console_write_usage(std::string_view bytes) {
  if (g_console.fd == STDOUT_FILENO) {
    console_write(bytes);
    return;
  }
  write_all(STDOUT_FILENO, bytes);
}

void console_flush() {
  if (g_console.pending.empty()) return;
  if (!write_all(g_console.fd, g_console.pending)) g_console.broken = true;
  g_console.pending.clear();
}

bool console_is_terminal() { return ::isatty(g_console.fd) == 1; }

bool locale_name_is_utf8(const char* name) {
  // language_territory.codeset@modifier
  std::string_view text(name);
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = text.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return equal_ignoring_case(codeset, "UTF-8") ||
         equal_ignoring_case(codeset, "utf8");
}

bool console_charset_is_utf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return locale_name_is_utf8(value);
  }
  return false;
}

}  // namespace rpkt
