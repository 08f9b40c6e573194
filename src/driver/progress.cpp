/*
 * Shows how far a run has read, as a redrawn line on a terminal and as marks elsewhere.
 * progress_begin settles which of the two applies and starts the clock; progress_chunk and
 * progress_end feed the tally first, so a quiet line is still counted. Terminal drawing goes
 * through draw, which sets shown so that progress_interrupt knows whether a newline is owed.
 */
#include "driver/progress.h"

#include <chrono>
#include <cstdio>

#include "platform/console.h"

namespace rpkt {
namespace {

using Clock = Progress::Clock;

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 20;
constexpr double kMiB = 1024.0 * 1024.0;

void draw(Progress& line, uint64_t done, Clock::time_point now, bool finished) {
  const double seconds =
      std::chrono::duration<double>(now - line.start).count();
  console_write(progress_line(done, line.total, seconds, finished));
  console_flush();
  line.shown = true;
  line.last_draw = now;
}

// `done` is a running total, so only its growth is added: calls with 16384 and then 49152 add
// 16384 and 32768.
void add_to_tally(Progress& line, uint64_t done) {
  if (line.tally == nullptr || done <= line.tallied) return;
  line.tally->fetch_add(done - line.tallied, std::memory_order_relaxed);
  line.tallied = done;
}

}  // namespace

std::string progress_line(uint64_t done, uint64_t total, double seconds,
                          bool finished) {
  // The first draw comes at zero seconds, where the rate is 0.0 instead of a division by zero.
  const double rate =
      seconds > 0 ? static_cast<double>(done) / kMiB / seconds : 0.0;
  const double done_mib = static_cast<double>(done) / kMiB;
  char line[160];
  if (total == kSizeUnknown) {
    std::snprintf(line, sizeof line, "\r%10.1f MiB %8.1f MiB/s", done_mib,
                  rate);
    return line;
  }
  uint64_t percent = 100;
  if (!finished)
    percent = total == 0 ? 0 : done >= total ? 100 : done * 100 / total;
  // 45 percent fills 45 * 20 / 100 = 9 cells. The percent never passes 100, so the count of dashes
  // below cannot wrap around.
  const size_t filled = static_cast<size_t>(percent) * kBarWidth / 100;
  const std::string bar =
      std::string(filled, '#') + std::string(kBarWidth - filled, '-');
  // Done is as wide as the total, so the line keeps its length.
  char total_text[32];
  const int width = std::snprintf(total_text, sizeof total_text, "%.1f",
                                  static_cast<double>(total) / kMiB);
  std::snprintf(line, sizeof line, "\r[%s] %3u%% %*.1f / %s MiB %8.1f MiB/s",
                bar.c_str(), static_cast<unsigned>(percent), width, done_mib,
                total_text, rate);
  return line;
}

void progress_begin(Progress& line, uint64_t total) {
  // Saved across the reset, which clears what an earlier run left in tallied and shown.
  const bool quiet = line.quiet;
  std::atomic<uint64_t>* tally = line.tally;
  line = Progress();
  line.quiet = quiet;
  line.tally = tally;
  line.on_terminal = console_is_terminal();
  line.total = total;
  line.start = Clock::now();
  if (line.on_terminal) draw(line, 0, line.start, false);
}

void progress_chunk(Progress& line, uint64_t done) {
  add_to_tally(line, done);
  if (line.quiet) return;
  if (!line.on_terminal) {
    console_write("*");
    return;
  }
  const Clock::time_point now = Clock::now();
  if (now - line.last_draw >= kRedrawInterval) draw(line, done, now, false);
}

void progress_flush(const Progress& line) {
  if (!line.on_terminal && !line.quiet) console_flush();
}

void progress_end(Progress& line, uint64_t done, bool complete) {
  // The last chunk was reported with the bytes before its read, so its own bytes reach the tally
  // only here.
  add_to_tally(line, done);
  if (line.quiet) return;
  if (line.on_terminal) draw(line, done, Clock::now(), complete);
  console_write("\n");
  line.shown = false;
}

void progress_interrupt(Progress& line) {
  if (!line.shown) return;
  console_write("\n");
  line.shown = false;
}

}  // namespace rpkt
