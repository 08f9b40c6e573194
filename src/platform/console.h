// The console: where every report, progress mark and message goes, and what
// kind of device it is.
//
// Texts go to standard output, or to standard error once the run has chosen
// it (when the converted samples themselves go to standard output). The
// usage text always goes to standard output. Bytes wait in a buffer until
// console_flush. The console never stops or changes a run: a write that
// fails (a closed pipe, a full disk) is dropped, and every later console
// write is skipped. Texts are written as the bytes they are: nothing here
// interprets a name or a message as a format.
#ifndef RPKT_PLATFORM_CONSOLE_H_
#define RPKT_PLATFORM_CONSOLE_H_

#include <string>
#include <string_view>

namespace rpkt {

// From now on texts go to standard error.
void console_use_standard_error();

void console_write(std::string_view bytes);
// Writes `bytes` to standard output, wherever the other texts go.
void console_write_usage(std::string_view bytes);
void console_flush();

// True when the console (standard output, or standard error once chosen)
// is a terminal.
bool console_is_terminal();
// True when standard output, where the usage text goes, is a terminal.
bool console_usage_is_terminal();

// True when the locale the environment names is a UTF-8 one: the first
// non-empty one of LC_ALL, LC_CTYPE and LANG has the codeset "UTF-8" or
// "utf8", in any case. Whether that locale is installed does not matter.
bool console_charset_is_utf8();

// The same test on the value of such a variable ("ja_JP.UTF-8", "C").
bool locale_name_is_utf8(const char* name);

// A file name as it is printed among Shift-JIS texts. On Windows, where
// names arrive as UTF-16, it is the name in code page 932 (Shift-JIS), each
// character that code page cannot hold written "?", so that a log reads
// right in one code page. On POSIX it is the name's own bytes.
std::string console_shift_jis_name(std::string_view name);

// The language the user reads. kUnset: none was chosen (the locale "C" or
// "POSIX", or none at all), and the texts stay as they always are.
enum class ConsoleLanguage { kUnset, kJapanese, kEnglish };

// The first non-empty one of LC_ALL, LC_MESSAGES and LANG, or nullptr.
const char* messages_locale_name();

// "ja..." is Japanese, "C" and "POSIX" are kUnset, any other name English.
ConsoleLanguage language_of_locale_name(const char* name);

// The language of messages_locale_name; where none is set, POSIX leaves it
// unset and Windows takes the user's default UI language.
ConsoleLanguage console_language();

}  // namespace rpkt

#endif  // RPKT_PLATFORM_CONSOLE_H_
