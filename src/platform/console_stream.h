// The host's half of the console (platform/console.h): standard output and
// standard error as the streams that the console's buffer is written to.
// Internal to the platform layer.
#ifndef RPKT_PLATFORM_CONSOLE_STREAM_H_
#define RPKT_PLATFORM_CONSOLE_STREAM_H_

#include <string_view>

namespace rpkt {

enum class ConsoleStream { kOutput, kError };

// Writes every byte of whole texts, or gives up on the first failure.
bool console_stream_write(ConsoleStream stream, std::string_view bytes);
bool console_stream_is_terminal(ConsoleStream stream);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_CONSOLE_STREAM_H_
