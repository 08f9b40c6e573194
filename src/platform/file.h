// Files by name, in the two modes the converter needs, and standard input
// and output, on the host's own descriptors.
//
// file_read behaves like a buffered read: it returns fewer bytes than asked
// only at the end of the file, and -1 on a read error. file_write_all writes
// every byte or reports failure. The Transfer forms say in addition how far
// a transfer got before it failed, or that a read was cut short because the
// process was asked to stop (process_stop_requested). Nothing here prints or
// ends the process; callers decide what a failure means.
#ifndef RPKT_PLATFORM_FILE_H_
#define RPKT_PLATFORM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rpkt {

// The most bytes file_hold_start holds back.
constexpr size_t kFileHeldBytes = 256;

// The first bytes written to a file while they are held back.
struct FileHold {
  bool on = false;
  size_t size = 0;
  uint8_t bytes[kFileHeldBytes];
};

struct File {
  int fd = -1;
  FileHold hold;
};

enum class OpenMode {
  kRead,           // binary reading ("rb"); a folder does not open
  kWriteTruncate,  // binary writing, created or truncated ("wb")
  kWriteNew,       // binary writing, created: fails when the name exists
};

// How a transfer ended: `done` bytes moved, and `failed` when it stopped on
// an error rather than because the request or the input ran out. `stopped`
// when a read was interrupted by a request to stop; it is no failure.
struct Transfer {
  size_t done;
  bool failed;
  bool stopped = false;
};

bool file_open(File& file, const char* name, OpenMode mode);
// Standard input and output as files; closing them closes the descriptor.
// Standard input redirected from a folder is refused as file_open refuses
// a folder for reading: false, with the reason kept.
bool file_standard_input(File& file);
void file_standard_output(File& file);
bool file_is_terminal(const File& file);
// A pipe, a FIFO, a character device or a socket: written strictly in
// order, never at an offset.
bool file_is_stream(const File& file);
// When the file is a pipe or a FIFO that holds fewer than `bytes`, asks the
// host to let it hold `bytes`, or as much as the host allows a pipe to
// hold, so that one read or write of a block moves the whole block. A host
// that refuses, or has no such setting, leaves the pipe as it was.
void file_fit_pipe(File& file, size_t bytes);
// On a pipe, a FIFO or a socket, holds back the next kFileHeldBytes bytes
// written to the file until all of them are ready, then sends them in one
// write ahead of the rest: a reader whose first read takes what is there
// then finds that many, or every byte when the file is closed with fewer.
// The bytes do not change. Any other file (a device too) is left as it is.
// A write counts the bytes it leaves held as done; should they fail to go
// out later, the write or close that sends them fails. file_close and
// file_copy send what is held first.
void file_hold_start(File& file);
int64_t file_read(File& file, void* buffer, size_t count);
bool file_write_all(File& file, const void* buffer, size_t count);
// Reads until `count` bytes, the end of the file or an error.
Transfer file_read_into(File& file, void* buffer, size_t count);
// Writes until every byte is written or a write fails.
Transfer file_write_from(File& file, const void* buffer, size_t count);
// Copies up to `count` bytes from the position of `from` to that of `to`
// inside the kernel, advancing both (`from` possibly past what was written
// when it fails). Any refusal (a kernel or file system that cannot, files
// on two systems) is a failure like any other.
Transfer file_copy(File& from, File& to, size_t count);
// The size of a regular file, or -1 for anything else (a device, a pipe).
int64_t file_regular_size(const File& file);
// The position of the next read or write, or -1 where there is none.
int64_t file_position(const File& file);
bool file_seek(File& file, uint64_t offset);
// Cuts the file to `size` bytes.
bool file_truncate(File& file, uint64_t size);
// Writes every byte at `offset` without moving the file's position.
bool file_write_at(File& file, const void* buffer, size_t count,
                   uint64_t offset);
// Closes the file if it is open, after sending what file_hold_start holds;
// false when that write or the close reported an error.
bool file_close(File& file);
// True when `name` already exists and is the very file `open_file` is
// (same device and inode), however it is spelled or linked.
bool file_same_as(const File& open_file, const char* name);
// True when two open files are the very same regular file.
bool file_same_file(const File& a, const File& b);

// True when something exists under `name`: a file, a folder, a device, a
// link (even one that points nowhere).
bool file_name_exists(const char* name);
// True when `name` is a folder, or a link to one.
bool file_name_is_folder(const char* name);
// True when `name` is a character device or a FIFO, or a link to one
// (/dev/null, a named pipe; on Windows NUL, a console or a named pipe).
bool file_name_is_device(const char* name);
// True when `name` is the very pipe, FIFO, socket or regular file that
// standard output is (/dev/stdout, or the file it was redirected to). A
// character device as standard output is never it: a device is written
// by its name.
bool file_name_is_standard_output(const char* name);
// True when `name` ends with a separator of folder names: '/', and on
// Windows '\' too.
bool file_name_ends_in_separator(std::string_view name);
// `name` inside the folder `folder`: joined by '/' (on Windows '\') unless
// `folder` ends with a separator already (or, on Windows, is a drive alone,
// such as "D:", which names that drive's current folder).
std::string file_name_in_folder(std::string_view folder, std::string_view name);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_FILE_H_
