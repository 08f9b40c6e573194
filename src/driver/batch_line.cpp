/*
 * Builds the text of a batch's progress line and the text that blanks it out again. Both only
 * return strings, so the caller does the printing and keeps the last line for batch_line_erased.
 */
#include "driver/batch_line.h"

#include <cstdio>

namespace rpkt {
namespace {

constexpr int kBarWidth = 20;
constexpr double kMiB = 1024.0 * 1024.0;

std::string time_left(uint64_t files_done, uint64_t files, double seconds) {
  // Without a finished file there is no pace, and the division below would be by zero.
  if (files_done == 0 || seconds <= 0) return "--:--";
  // With 2 of 8 files done in 10 seconds, 10 * 6 / 2 gives 30, shown as "0:30".
  const double left = seconds * static_cast<double>(files - files_done) /
                      static_cast<double>(files_done);
  const uint64_t whole = static_cast<uint64_t>(left + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(whole / 60),
                static_cast<unsigned>(whole % 60));
  return text;
}

}  // namespace

std::string batch_line(uint64_t files_done, uint64_t files, uint64_t bytes,
                       double seconds) {
  // Multiplying first keeps the fraction: 3 of 8 files fill 60 / 8 = 7 places. files_done must not
  // exceed files, or the unsigned subtraction below wraps.
  const size_t filled =
      files == 0 ? kBarWidth
                 : static_cast<size_t>(files_done * kBarWidth / files);
  const std::string bar =
      std::string(filled, '#') + std::string(kBarWidth - filled, '-');
  const double mib = static_cast<double>(bytes) / kMiB;
  const double rate = seconds > 0 ? mib / seconds : 0.0;
  // Done is as wide as all, so the line keeps its length.
  const int width =
      std::snprintf(nullptr, 0, "%llu", static_cast<unsigned long long>(files));
  char line[200];
  std::snprintf(line, sizeof line,
                "\r[%s] %*llu/%llu %10.1f MiB %8.1f MiB/s %s", bar.c_str(),
                width, static_cast<unsigned long long>(files_done),
                static_cast<unsigned long long>(files), mib, rate,
                time_left(files_done, files, seconds).c_str());
  return line;
}

std::string batch_line_erased(const std::string& line) {
  // The leading carriage return takes no column, hence one blank fewer than the size.
  if (line.size() <= 1) return "";
  return "\r" + std::string(line.size() - 1, ' ') + "\r";
}

}  // namespace rpkt
