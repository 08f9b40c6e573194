// The console's buffer and where it goes, alike on every host; the host
// writes the bytes (platform/console_stream.h).
#include <string>

#include "platform/console.h"
#include "platform/console_stream.h"

namespace rpkt {
namespace {

struct Console {
  ConsoleStream stream = ConsoleStream::kOutput;
  bool broken = false;  // a write failed: later ones are skipped
  std::string pending;
};

Console g_console;

thread_local std::string* g_sink = nullptr;

}  // namespace

void console_use_standard_error() {
  console_flush();
  g_console.stream = ConsoleStream::kError;
}

void console_capture(std::string* sink) { g_sink = sink; }

void console_write(std::string_view bytes) {
  if (g_sink != nullptr) {
    g_sink->append(bytes);
    return;
  }
  if (!g_console.broken) g_console.pending.append(bytes);
}

void console_write_usage(std::string_view bytes) {
  if (g_console.stream == ConsoleStream::kOutput) {
    if (!g_console.broken) g_console.pending.append(bytes);
    return;
  }
  console_stream_write(ConsoleStream::kOutput, bytes);
}

void console_flush() {
  if (g_sink != nullptr || g_console.pending.empty()) return;
  if (!console_stream_write(g_console.stream, g_console.pending))
    g_console.broken = true;
  g_console.pending.clear();
}

bool console_is_terminal() {
  return g_sink == nullptr && console_stream_is_terminal(g_console.stream);
}

bool console_usage_is_terminal() {
  return console_stream_is_terminal(ConsoleStream::kOutput);
}

}  // namespace rpkt
