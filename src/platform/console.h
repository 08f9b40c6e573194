// Standard output, where every report, progress mark and message goes, and
// what kind of device it is.
//
// Output is buffered; console_flush pushes it out (the progress marks are
// flushed one by one so a user sees them appear). Texts are written as the
// bytes they are: nothing here interprets a name or a message as a format.
#ifndef RPKT_PLATFORM_CONSOLE_H_
#define RPKT_PLATFORM_CONSOLE_H_

#include <string_view>

namespace rpkt {

void console_write(std::string_view bytes);
void console_flush();

// True when standard output is a terminal.
bool console_is_terminal();

// True when the character set of the user's locale (as the environment
// names it: LC_ALL, LC_CTYPE, LANG) is UTF-8. The process's own locale is
// left as the C locale it starts in.
bool console_charset_is_utf8();

}  // namespace rpkt

#endif  // RPKT_PLATFORM_CONSOLE_H_
