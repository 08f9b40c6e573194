// The console's streams on Windows. When a stream is a console, the run's
// texts (UTF-8, since console_charset says so) are turned into UTF-16 and
// written with WriteConsoleW, so they read right under any code page; each
// buffer the console flushes holds whole texts, hence whole UTF-8
// sequences. Anywhere else (a file, a pipe) the bytes are written exactly
// as they come, as on POSIX, but for the line ends where the UI language
// chose English (console_language); the names among them are in the
// texts' character set already (console_name).
#include "platform/console.h"

#include <windows.h>

#include "platform/code_page.h"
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

// The user's default UI language is Japanese.
bool ui_is_japanese() {
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

// English that the UI language chose goes into files and pipes as Windows
// text: each line ends with CR LF.
bool lines_end_crlf() {
  static const bool crlf =
      messages_locale_name() == nullptr && !ui_is_japanese();
  return crlf;
}

std::string with_crlf(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16);
  for (const char c : bytes) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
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
  if (lines_end_crlf()) return write_bytes(handle, with_crlf(bytes));
  return write_bytes(handle, bytes);
}

bool console_stream_is_terminal(ConsoleStream stream) {
  return is_console(handle_of(stream));
}

// A console is handed UTF-16, made from the UTF-8 texts. Windows has no
// locale of the character type: elsewhere the name that chose the language
// gives the character set too.
ConsoleCharset console_charset(bool terminal) {
  if (terminal) return ConsoleCharset::kUtf8;
  const char* name = messages_locale_name();
  return name != nullptr ? charset_of_locale_name(name)
                         : ConsoleCharset::kShiftJis;
}

std::string console_name(std::string_view name, ConsoleCharset charset) {
  if (charset == ConsoleCharset::kUtf8) return std::string(name);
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
  if (charset == ConsoleCharset::kEucJp) return euc_jp_from_shift_jis(bytes);
  return bytes;
}

ConsoleLanguage console_language(bool terminal) {
  const char* name = messages_locale_name();
  if (name != nullptr) return language_of_locale_name(name);
  if (!ui_is_japanese()) return ConsoleLanguage::kEnglish;
  return terminal ? ConsoleLanguage::kJapanese : ConsoleLanguage::kUnset;
}

}  // namespace rpkt
