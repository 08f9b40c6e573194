// The language a locale name asks for, alike on every host; the host says
// what holds when no name is set (console_language).
#include <cstdlib>
#include <cstring>

#include "platform/console.h"

namespace rpkt {

const char* messages_locale_name() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return nullptr;
}

ConsoleLanguage language_of_locale_name(const char* name) {
  if (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0)
    return ConsoleLanguage::kUnset;
  if (std::strncmp(name, "ja", 2) == 0) return ConsoleLanguage::kJapanese;
  return ConsoleLanguage::kEnglish;
}

}  // namespace rpkt
