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

// While a thread has a sink (not nullptr), the texts it writes through
// console_write are appended to the sink instead, console_flush on it does
// nothing, and console_is_terminal on it is false: a batch keeps each
// file's texts whole and prints them in the order of its inputs. Each
// thread has its own; the usage text is never captured.
void console_capture(std::string* sink);

void console_write(std::string_view bytes);
// Writes `bytes` to standard output, wherever the other texts go.
void console_write_usage(std::string_view bytes);
void console_flush();

// True when the console (standard output, or standard error once chosen)
// is a terminal.
bool console_is_terminal();
// True when standard output, where the usage text goes, is a terminal.
bool console_usage_is_terminal();

// The character set that texts are written in.
enum class ConsoleCharset { kShiftJis, kUtf8, kEucJp };

// The first non-empty one of LC_ALL, LC_CTYPE and LANG (the locale of the
// character set), or nullptr.
const char* charset_locale_name();

// The codeset of a locale name (language_territory.codeset@modifier), in
// any case, whether that locale is installed or not: "UTF-8" or "utf8"
// UTF-8, "eucJP" (or "EUC-JP") EUC-JP, and any other ("SJIS", none at
// all) Shift-JIS.
ConsoleCharset charset_of_locale_name(const char* name);

// The character set of the console's texts: that of charset_locale_name,
// Shift-JIS where none is set. A Windows console takes UTF-8 whatever the
// locale, since it is handed the texts as UTF-16; elsewhere on Windows,
// which has no LC_CTYPE of its own, messages_locale_name gives it.
ConsoleCharset console_charset(bool terminal);

// A file name as it is printed among texts in `charset`. On Windows, where
// names arrive as UTF-16 and are held as UTF-8, a Shift-JIS one is the
// name in code page 932, and an EUC-JP one those bytes made EUC-JP, each
// character that code page cannot hold written "?", so that a log reads
// right in one character set. On POSIX it is the name's own bytes.
std::string console_name(std::string_view name, ConsoleCharset charset);

// The language the user reads. kUnset: none was chosen (the locale "C" or
// "POSIX", or none at all), and the texts stay as they always are.
enum class ConsoleLanguage { kUnset, kJapanese, kEnglish };

// The first non-empty one of LC_ALL, LC_MESSAGES and LANG, or nullptr.
const char* messages_locale_name();

// "ja..." is Japanese, "C" and "POSIX" are kUnset, any other name English.
ConsoleLanguage language_of_locale_name(const char* name);

// The language of messages_locale_name, for a console that is a terminal
// or not. Where none is set, POSIX leaves it unset; Windows takes the
// user's default UI language, English for any but Japanese, and a Japanese
// one is unset off a console, so that files and pipes keep their bytes.
// Where English was so chosen, Windows ends each line written into a file
// or a pipe with CR LF.
ConsoleLanguage console_language(bool terminal);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_CONSOLE_H_
