// Progress of the chunk loop on standard output.
//
// The caller announces the input's size once, reports every 16 KiB chunk of
// input (the last, short or empty one included), and ends the progress
// after the last one.
//
// Off a terminal each chunk prints one '*', so D sample bytes give
// floor(D / 16384) + 1 marks (the last, short or empty chunk included), and
// the end prints the newline. Marks reported together are shown by
// progress_flush in one console write.
//
// On a terminal the marks become one line redrawn in place after a carriage
// return, at most about ten times a second: a bar, the percent of the input
// done, MiB done of the total and MiB/s; with no percent and no total when
// the size is not known. The end draws it at 100% (or where a stopped run
// got to) and ends it with the newline.
//
// Each run keeps its own line in a Progress; only the console it is drawn
// on is the process's. A `quiet` one, a batch's file on a terminal, shows
// nothing at all: the batch draws one line for every file. Where it has a
// `tally`, each byte read is added to it as the chunks are reported.
#ifndef RPKT_DRIVER_PROGRESS_H_
#define RPKT_DRIVER_PROGRESS_H_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "common/settings.h"

namespace rpkt {

struct Progress {
  using Clock = std::chrono::steady_clock;

  bool quiet = false;                      // kept by progress_begin
  std::atomic<uint64_t>* tally = nullptr;  // kept by progress_begin
  uint64_t tallied = 0;                    // bytes added to the tally
  bool on_terminal = false;
  bool shown = false;  // drawn, and not yet ended by a newline
  uint64_t total = kSizeUnknown;
  Clock::time_point start;
  Clock::time_point last_draw;
};

// `total` is the number of input sample bytes to come, or kSizeUnknown
// (common/settings.h).
void progress_begin(Progress& progress, uint64_t total);

// One call per 16 KiB chunk of input; `done` is the number of input sample
// bytes read before that chunk. A caller that reads one chunk at a time
// calls it just before each read, so that a read failure follows its mark.
void progress_chunk(Progress& progress, uint64_t done);

// Shows the marks reported since the last flush.
void progress_flush(const Progress& progress);

// After the last chunk; `done` is every input sample byte read. A run that
// was stopped early is not `complete`: its line shows how far it got rather
// than 100%.
void progress_end(Progress& progress, uint64_t done, bool complete = true);

// Called before a failure's message, so that the message starts on a line
// of its own even while the progress line is shown.
void progress_interrupt(Progress& progress);

// The terminal line for `done` of `total` bytes after `seconds`, starting
// with its carriage return; `finished` shows 100%.
std::string progress_line(uint64_t done, uint64_t total, double seconds,
                          bool finished);

}  // namespace rpkt

#endif  // RPKT_DRIVER_PROGRESS_H_
