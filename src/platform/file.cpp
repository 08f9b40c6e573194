#include "platform/file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

// Inputs past 2 GiB on 32-bit hosts need 64-bit file offsets.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

#include "platform/file_hold.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "platform/system_error.h"

namespace rpkt {

namespace {

int open_flags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kWriteTruncate: return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenMode::kWriteNew: return O_WRONLY | O_CREAT | O_EXCL;
    default: return O_RDONLY;
  }
}

bool is_folder(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool file_open(File& file, const char* name, OpenMode mode) {
  int fd;
  do {
    fd = ::open(name, open_flags(mode) | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  // A folder opens for reading, and would fail only at its first read.
  if (fd >= 0 && mode == OpenMode::kRead && is_folder(fd)) {
    ::close(fd);
    fd = -1;
    errno = EISDIR;
  }
  file.fd = fd;
  if (fd < 0) system_error_keep();
  return fd >= 0;
}

bool file_standard_input(File& file) {
  file.fd = STDIN_FILENO;
  if (!is_folder(file.fd)) return true;
  errno = EISDIR;
  system_error_keep();
  return false;
}

void file_standard_output(File& file) { file.fd = STDOUT_FILENO; }

bool file_is_terminal(const File& file) { return ::isatty(file.fd) == 1; }

bool file_is_stream(const File& file) {
  struct stat st;
  if (::fstat(file.fd, &st) != 0) return false;
  return S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode);
}

bool file_is_pipe(const File& file) {
  struct stat st;
  if (::fstat(file.fd, &st) != 0) return false;
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

namespace {

// The most a pipe may be made to hold without privilege, or 0 where the
// host does not say.
size_t pipe_max_size() {
  const int fd = ::open("/proc/sys/fs/pipe-max-size", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[32];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  size_t value = 0;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<size_t>(text[i] - '0');
  return value;
}

}  // namespace

void file_fit_pipe(File& file, size_t bytes) {
  struct stat st;
  if (::fstat(file.fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
  const int now = ::fcntl(file.fd, F_GETPIPE_SZ);
  if (now < 0 || static_cast<size_t>(now) >= bytes) return;
  const size_t most = pipe_max_size();
  if (most != 0 && bytes > most) bytes = most;
  if (bytes > static_cast<size_t>(INT_MAX)) bytes = INT_MAX;
  // Refused (a user past the limit of pipe pages): the pipe stays as it is.
  if (static_cast<size_t>(now) < bytes)
    ::fcntl(file.fd, F_SETPIPE_SZ, static_cast<int>(bytes));
}

Transfer file_read_into(File& file, void* buffer, size_t count) {
  char* at = static_cast<char*>(buffer);
  size_t got = 0;
  while (got < count) {
    // A signal that came between two reads would find no read to cut short.
    if (process_stop_requested()) return {got, false, true};
    ssize_t n = ::read(file.fd, at + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      system_error_keep();
      return {got, true};
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return {got, false};
}

Transfer file_write_from(File& file, const void* buffer, size_t count) {
  if (file.hold.on) return file_write_held(file, buffer, count);
  const char* at = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(file.fd, at + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) system_error_keep();
    if (n <= 0) return {done, true};
    done += static_cast<size_t>(n);
  }
  return {done, false};
}

namespace {

// copy_file_range, which a file system may do without moving the bytes.
Transfer copy_in_range(File& from, File& to, size_t count) {
  size_t done = 0;
  while (done < count) {
    // At most 1 GiB a call, well within what one call may move.
    const size_t want =
        count - done < (size_t{1} << 30) ? count - done : size_t{1} << 30;
    ssize_t n = ::copy_file_range(from.fd, nullptr, to.fd, nullptr, want, 0);
    if (n < 0 && errno == EINTR) {
      if (process_stop_requested()) return {done, false, true};
      continue;
    }
    if (n < 0) return {done, true};
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return {done, false};
}

// What the pipe of copy_through_pipe holds.
constexpr size_t kPipeBytes = size_t{1} << 20;

// The `count` bytes in the pipe to `to`; false when a write fails, with
// `done` the bytes written.
bool drain_pipe(int pipe_out, File& to, size_t count, size_t& done) {
  while (count > 0) {
    const ssize_t n = ::splice(pipe_out, nullptr, to.fd, nullptr, count, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
    count -= static_cast<size_t>(n);
  }
  return true;
}

Transfer splice_through(int pipe_in, int pipe_out, File& from, File& to,
                        size_t count) {
  if (::fcntl(pipe_in, F_SETPIPE_SZ, static_cast<int>(kPipeBytes)) <
      static_cast<int>(kPipeBytes))
    return {0, true};
  size_t done = 0;
  while (done < count) {
    const size_t want = count - done < kPipeBytes ? count - done : kPipeBytes;
    const ssize_t n = ::splice(from.fd, nullptr, pipe_in, nullptr, want, 0);
    if (n < 0 && errno == EINTR) {
      if (process_stop_requested()) return {done, false, true};
      continue;
    }
    if (n < 0) return {done, true};
    if (n == 0) break;
    if (!drain_pipe(pipe_out, to, static_cast<size_t>(n), done))
      return {done, true};
  }
  return {done, false};
}

// Through a pipe of 1 MiB: the input's pages go into it as they are, and
// the kernel copies them once into the output's. Where the two positions
// lie at different places in a page (behind a WAV header), that took
// about the time of cat's copy of the same bytes, where copy_file_range,
// which goes through a pipe of 64 KiB of its own, took longer than reads
// and writes.
Transfer copy_through_pipe(File& from, File& to, size_t count) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {0, true};
  const Transfer t = splice_through(fds[1], fds[0], from, to, count);
  ::close(fds[0]);
  ::close(fds[1]);
  return t;
}

}  // namespace

Transfer file_copy(File& from, File& to, size_t count) {
  if (!file_release_hold(to)) return {0, true};
  const off_t at_from = ::lseek(from.fd, 0, SEEK_CUR);
  const off_t at_to = ::lseek(to.fd, 0, SEEK_CUR);
  if (at_from < 0 || at_to < 0) return {0, true};
  const off_t page = static_cast<off_t>(memory_page_size());
  if (at_from % page == at_to % page) return copy_in_range(from, to, count);
  return copy_through_pipe(from, to, count);
}

int64_t file_regular_size(const File& file) {
  struct stat st;
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

int64_t file_position(const File& file) {
  const off_t at = ::lseek(file.fd, 0, SEEK_CUR);
  return at < 0 ? -1 : static_cast<int64_t>(at);
}

bool file_seek(File& file, uint64_t offset) {
  if (offset > static_cast<uint64_t>(LLONG_MAX)) return false;
  const off_t to = static_cast<off_t>(offset);
  if (::lseek(file.fd, to, SEEK_SET) == to) return true;
  system_error_keep();
  return false;
}

bool file_truncate(File& file, uint64_t size) {
  if (size > static_cast<uint64_t>(LLONG_MAX)) return false;
  int rc;
  do {
    rc = ::ftruncate(file.fd, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) system_error_keep();
  return rc == 0;
}

bool file_write_at(File& file, const void* buffer, size_t count,
                   uint64_t offset) {
  const char* at = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    if (offset + done > static_cast<uint64_t>(LLONG_MAX)) return false;
    const ssize_t n = ::pwrite(file.fd, at + done, count - done,
                               static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) system_error_keep();
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool file_close(File& file) {
  if (file.fd < 0) return true;
  const bool sent = file_release_hold(file);
  // The descriptor is gone after close whatever it returns, even on EINTR.
  int rc = ::close(file.fd);
  file.fd = -1;
  if (rc != 0) system_error_keep();
  return sent && rc == 0;
}

bool file_same_as(const File& open_file, const char* name) {
  struct stat open_stat;
  struct stat name_stat;
  if (::fstat(open_file.fd, &open_stat) != 0) return false;
  if (::stat(name, &name_stat) != 0) return false;
  return open_stat.st_dev == name_stat.st_dev &&
         open_stat.st_ino == name_stat.st_ino;
}

bool file_same_file(const File& a, const File& b) {
  struct stat a_stat;
  struct stat b_stat;
  if (::fstat(a.fd, &a_stat) != 0 || ::fstat(b.fd, &b_stat) != 0) return false;
  return S_ISREG(a_stat.st_mode) && S_ISREG(b_stat.st_mode) &&
         a_stat.st_dev == b_stat.st_dev && a_stat.st_ino == b_stat.st_ino;
}

bool file_name_exists(const char* name) {
  struct stat st;
  return ::lstat(name, &st) == 0;
}

bool file_name_is_folder(const char* name) {
  struct stat st;
  return ::stat(name, &st) == 0 && S_ISDIR(st.st_mode);
}

bool file_name_is_device(const char* name) {
  struct stat st;
  return ::stat(name, &st) == 0 &&
         (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
}

bool file_name_is_standard_output(const char* name) {
  struct stat name_stat;
  struct stat out_stat;
  if (::stat(name, &name_stat) != 0 || ::fstat(STDOUT_FILENO, &out_stat) != 0)
    return false;
  return !S_ISCHR(out_stat.st_mode) && name_stat.st_dev == out_stat.st_dev &&
         name_stat.st_ino == out_stat.st_ino;
}

bool file_name_ends_in_separator(std::string_view name) {
  return !name.empty() && name.back() == '/';
}

std::string file_name_in_folder(std::string_view folder,
                                std::string_view name) {
  std::string joined(folder);
  if (!file_name_ends_in_separator(folder)) joined += '/';
  joined += name;
  return joined;
}

}  // namespace rpkt
