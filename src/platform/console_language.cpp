// The language and the character set a locale name asks for, alike on
// every host; the host says what holds when no name is set
// (console_language, console_charset).
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "platform/console.h"

namespace rpkt {
namespace {

const char* first_set(std::initializer_list<const char*> variables) {
  for (const char* variable : variables) {
    const char* value = std::getenv(variable);
    // An empty value counts as unset, so LC_ALL="" gives way to the next variable. The result
    // points into the environment and may not outlast a change to it.
    if (value != nullptr && value[0] != '\0') return value;
  }
  return nullptr;
}

// Folds ASCII letters only, so that the match does not vary with the C locale as tolower may.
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

const char* messages_locale_name() {
  return first_set({"LC_ALL", "LC_MESSAGES", "LANG"});
}

const char* charset_locale_name() {
  return first_set({"LC_ALL", "LC_CTYPE", "LANG"});
}

ConsoleLanguage language_of_locale_name(const char* name) {
  // The whole name must match: "C.UTF-8" is not "C" and ends up as English. The name must not be
  // null.
  if (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0)
    return ConsoleLanguage::kUnset;
  if (std::strncmp(name, "ja", 2) == 0) return ConsoleLanguage::kJapanese;
  return ConsoleLanguage::kEnglish;
}

ConsoleCharset charset_of_locale_name(const char* name) {
  const std::string_view text(name);
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) return ConsoleCharset::kShiftJis;
  std::string_view codeset = text.substr(dot + 1);
  // Without an '@', find gives npos and substr keeps the rest whole; with one, "ja_JP.eucJP@x"
  // goes from "eucJP@x" to "eucJP".
  codeset = codeset.substr(0, codeset.find('@'));
  if (equal_ignoring_case(codeset, "UTF-8") ||
      equal_ignoring_case(codeset, "utf8"))
    return ConsoleCharset::kUtf8;
  if (equal_ignoring_case(codeset, "eucJP") ||
      equal_ignoring_case(codeset, "EUC-JP"))
    return ConsoleCharset::kEucJp;
  return ConsoleCharset::kShiftJis;
}

}  // namespace rpkt
