/*
 * Keeps one errno value per thread and words it only when asked, so calls made in between cannot
 * change the reason. system_error_keep has to run before anything else that may set errno. The
 * wording is tried in the user's locale first, then in the C locale.
 */
#include "platform/system_error.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <string.h>

#include <cstring>

namespace rpkt {
namespace {

thread_local int g_error = 0;

bool is_ascii(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string reason_in(locale_t locale) {
  std::string text = ::strerror_l(g_error, locale);
  while (!text.empty() && (text.back() == '.' || text.back() == '\n'))
    text.pop_back();
  return text;
}

}  // namespace

void system_error_forget() { g_error = 0; }

void system_error_keep() { g_error = errno; }

std::string system_error_reason(const char* codeset) {
  if (g_error == 0) return std::string();
  // The process itself stays in the C locale; only this text is worded in
  // the user's.
  const locale_t user = ::newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  std::string text;
  if (user != static_cast<locale_t>(0)) {
    text = reason_in(user);
    // Settled before freelocale, since the string from nl_langinfo_l belongs to the locale and may
    // go with it.
    const bool fits =
        is_ascii(text) ||
        (codeset != nullptr &&
         std::strcmp(::nl_langinfo_l(CODESET, user), codeset) == 0);
    ::freelocale(user);
    if (fits) return text;
  }
  const locale_t plain =
      ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  // With no locale object to be had, strerror words the error in the process's own locale.
  if (plain == static_cast<locale_t>(0))
    return std::string(::strerror(g_error));
  text = reason_in(plain);
  ::freelocale(plain);
  return text;
}

}  // namespace rpkt
