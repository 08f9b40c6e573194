// Standard output, where every report, progress mark and message goes.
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

}  // namespace rpkt

#endif  // RPKT_PLATFORM_CONSOLE_H_
