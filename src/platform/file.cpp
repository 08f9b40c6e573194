#include "platform/file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rpkt {

bool file_open(File& file, const char* name, OpenMode mode) {
  int flags = O_RDONLY;
  if (mode == OpenMode::kWriteTruncate) flags = O_WRONLY | O_CREAT | O_TRUNC;
  if (mode == OpenMode::kUpdate) flags = O_RDWR;
  int fd;
  do {
    fd = ::open(name, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  file.fd = fd;
  return fd >= 0;
}

int64_t file_read(File& file, void* buffer, size_t count) {
  char* at = static_cast<char*>(buffer);
  size_t got = 0;
  while (got < count) {
    ssize_t n = ::read(file.fd, at + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(got);
}

bool file_write_all(File& file, const void* buffer, size_t count) {
  const char* at = static_cast<const char*>(buffer);
  while (count > 0) {
    ssize_t n = ::write(file.fd, at, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool file_seek_start(File& file) { return ::lseek(file.fd, 0, SEEK_SET) == 0; }

int64_t file_remaining(const File& file) {
  struct stat st;
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const off_t at = ::lseek(file.fd, 0, SEEK_CUR);
  if (at < 0 || at > st.st_size) return -1;
  return static_cast<int64_t>(st.st_size - at);
}

bool file_close(File& file) {
  if (file.fd < 0) return true;
  // The descriptor is gone after close whatever it returns, even on EINTR.
  int rc = ::close(file.fd);
  file.fd = -1;
  return rc == 0;
}

bool file_same_as(const File& open_file, const char* name) {
  struct stat open_stat;
  struct stat name_stat;
  if (::fstat(open_file.fd, &open_stat) != 0) return false;
  if (::stat(name, &name_stat) != 0) return false;
  return open_stat.st_dev == name_stat.st_dev &&
         open_stat.st_ino == name_stat.st_ino;
}

}  // namespace rpkt
