// The bytes that file_hold_start holds back, for each host's file layer:
// it tells which files are pipes, its file_write_from hands a write to
// file_write_held while the file's hold is on, and its file_close and
// file_copy send the hold first.
#ifndef RPKT_PLATFORM_FILE_HOLD_H_
#define RPKT_PLATFORM_FILE_HOLD_H_

#include <cstddef>

#include "platform/file.h"

namespace rpkt {

// True for a pipe, a FIFO or a socket, which another program reads as the
// bytes come.
bool file_is_pipe(const File& file);

// Takes `count` bytes into the hold; once it is full, turns it off and
// sends it in one write, then the rest of the bytes. `done` counts the
// bytes of this call that are held or went out.
Transfer file_write_held(File& file, const void* buffer, size_t count);

// Turns the hold off and sends what it holds, in one write; false when the
// write fails.
bool file_release_hold(File& file);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_FILE_HOLD_H_
