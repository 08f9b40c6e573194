// The console's streams on Windows. When a stream is a console, the run's
// texts (UTF-8, since console_charset_is_utf8 says so) are turned into
// UTF-16 and written with WriteConsoleW, so they read right under any code
// page; each buffer the console flushes holds whole texts, hence whole
// UTF-8 sequences. Anywhere else (a file, a pipe) the bytes are written
// exactly as they come, as on POSIX; the names among them are code page
// 932 already (console_shift_jis_name), as the texts are.
#include "platform/console.h"

#include <windows.h>

#include "platform/console_stream.h"
#include "platform/win32/wide_names.h"

namespace rpkt {
namespace {

// The most one WriteFile or WriteConsoleW is handed.
constexpr size_t kStep = 8192;
// The code page of the Shift-JIS texts.
constexpr UINT kShiftJisCodePage = 932;

HANDLE handle_of(ConsoleStream stream) {
  return ::GetStdHandle(stream == ConsoleStream::kOutput ? STD_OUTPUT_HANDLE
                                                         : STD_ERROR_HANDLE);
}

// Asked once per handle: the console is flushed for each burst of marks.
bool is_console(HANDLE handle) {
  static HANDLE checked = INVALID_HANDLE_VALUE;
  static bool console = false;
  if (handle != checked) {
    DWORD mode;
    checked = handle;
    console = ::GetConsoleMode(handle, &mode) != 0;
  }
  return console;
}

bool write_bytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    const DWORD count =
        static_cast<DWORD>(bytes.size() < kStep ? bytes.size() : kStep);
    if (!::WriteFile(handle, bytes.data(), count, &n, nullptr) || n == 0)
      return false;
    bytes.remove_prefix(n);
  }
  return true;
}

bool write_text(HANDLE handle, std::wstring_view text) {
  while (!text.empty()) {
    size_t count = text.size() < kStep ? text.size() : kStep;
    // A surrogate pair stays in one call.
    if (count < text.size() && IS_HIGH_SURROGATE(text[count - 1])) --count;
    DWORD n = 0;
    if (!::WriteConsoleW(handle, text.data(), static_cast<DWORD>(count), &n,
                         nullptr) ||
        n == 0)
      return false;
    text.remove_prefix(n);
  }
  return true;
}

}  // namespace

bool console_stream_write(ConsoleStream stream, std::string_view bytes) {
  const HANDLE handle = handle_of(stream);
  if (is_console(handle)) return write_text(handle, wide_from_utf8(bytes));
  return write_bytes(handle, bytes);
}

bool console_stream_is_terminal(ConsoleStream stream) {
  return is_console(handle_of(stream));
}

// A console is handed UTF-16, made from the UTF-8 texts.
bool console_charset_is_utf8() { return true; }

std::string console_shift_jis_name(std::string_view name) {
  std::wstring wide = wide_from_utf8(name);
  // A character outside the first plane is one "?", not one for each half.
  for (size_t at = 0; at < wide.size(); ++at) {
    if (IS_HIGH_SURROGATE(wide[at]) && at + 1 < wide.size() &&
        IS_LOW_SURROGATE(wide[at + 1])) {
      wide.replace(at, 2, L"?");
    }
  }
  if (wide.empty()) return std::string();
  const int count = static_cast<int>(wide.size());
  std::string bytes(wide.size() * 2, '\0');
  const int n = ::WideCharToMultiByte(
      kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), count, bytes.data(),
      static_cast<int>(bytes.size()), "?", nullptr);
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

ConsoleLanguage console_language() {
  const char* name = messages_locale_name();
  if (name != nullptr) return language_of_locale_name(name);
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE
             ? ConsoleLanguage::kJapanese
             : ConsoleLanguage::kEnglish;
}

}  // namespace rpkt
