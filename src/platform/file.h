// Files by name, in the three modes the converter needs, on the host's own
// descriptors.
//
// file_read behaves like a buffered read: it returns fewer bytes than asked
// only at the end of the file, and -1 on a read error. file_write_all writes
// every byte or reports failure. Nothing here prints or ends the process;
// callers decide what a failure means.
#ifndef RPKT_PLATFORM_FILE_H_
#define RPKT_PLATFORM_FILE_H_

#include <cstddef>
#include <cstdint>

namespace rpkt {

struct File {
  int fd = -1;
};

enum class OpenMode {
  kRead,           // binary reading ("rb")
  kWriteTruncate,  // binary writing, created or truncated ("wb")
  kUpdate,         // reading and writing, not truncated ("r+b")
};

inline bool file_is_open(const File& file) { return file.fd >= 0; }

bool file_open(File& file, const char* name, OpenMode mode);
int64_t file_read(File& file, void* buffer, size_t count);
bool file_write_all(File& file, const void* buffer, size_t count);
bool file_seek_start(File& file);
// The bytes from the current position to the end of a regular file; -1 for
// anything else (a pipe, a terminal, a folder), whose size is not known.
int64_t file_remaining(const File& file);
// Closes the file if it is open; false when the close reported an error.
bool file_close(File& file);
// True when `name` already exists and is the very file `open_file` is
// (same device and inode), however it is spelled or linked.
bool file_same_as(const File& open_file, const char* name);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_FILE_H_
