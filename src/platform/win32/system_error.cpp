// The reason of a failed Win32 call, as FormatMessageW words it in the
// user's UI language (English where Windows has no such translation).
#include "platform/system_error.h"

#include <windows.h>

#include "platform/win32/wide_names.h"

namespace rpkt {
namespace {

thread_local DWORD g_error = 0;

}  // namespace

void system_error_forget() { g_error = 0; }

void system_error_keep() { g_error = ::GetLastError(); }

std::string system_error_reason(const char*) {
  if (g_error == 0) return std::string();
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, g_error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return std::string();
  std::string reason = utf8_from_wide(std::wstring_view(text, length));
  ::LocalFree(text);
  while (!reason.empty() && (reason.back() == '.' || reason.back() == '\n' ||
                             reason.back() == '\r' || reason.back() == ' '))
    reason.pop_back();
  return reason;
}

}  // namespace rpkt
