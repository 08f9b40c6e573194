// The one line a batch draws on a terminal in place of each file's
// progress line: a bar and the files done of all, the input bytes read so
// far in MiB, the speed in MiB/s, and the time left at that pace of files
// as minutes and seconds ("--:--" before the first file is done). Like a
// file's line it starts with a carriage return and is redrawn in place.
#ifndef RPKT_DRIVER_BATCH_LINE_H_
#define RPKT_DRIVER_BATCH_LINE_H_

#include <cstdint>
#include <string>

namespace rpkt {

std::string batch_line(uint64_t files_done, uint64_t files, uint64_t bytes,
                       double seconds);

// A carriage return, blanks over `line` (as batch_line drew it), and a
// carriage return: the line erased, so that other texts take its place.
std::string batch_line_erased(const std::string& line);

}  // namespace rpkt

#endif  // RPKT_DRIVER_BATCH_LINE_H_
