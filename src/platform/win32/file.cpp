// The file layer on Win32 handles. Each open file is a CreateFileW handle
// held as a C runtime descriptor (_open_osfhandle), so that File keeps its
// one int on every host, and standard input and output are descriptors 0
// and 1; every transfer goes through ReadFile and WriteFile on the handle
// itself. Results match the POSIX layer's case by case: a folder does not
// open for reading, the end of a pipe is an end of file,
// a short or failed write is a failed transfer, a read that a stop request
// cancelled (process.cpp) is stopped and a write so cancelled goes on, and
// other processes may go on reading, writing and deleting an open file. A
// terminal is a console. A stream is a pipe or a character device (the
// console, NUL). Windows has no copy between two handles inside the kernel:
// file_copy refuses, and the chunk loop reads and writes instead.
#include "platform/file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>

#include "platform/file_hold.h"
#include "platform/process.h"
#include "platform/system_error.h"
#include "platform/win32/wide_names.h"

namespace rpkt {
namespace {

// The most one ReadFile or WriteFile is asked to move.
constexpr size_t kMaxStep = size_t{1} << 30;

constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct OpenWay {
  DWORD access;
  DWORD disposition;
  DWORD flags;
  int crt_flags;
};

OpenWay open_way(OpenMode mode) {
  switch (mode) {
    case OpenMode::kWriteTruncate:
      return {GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, _O_WRONLY};
    case OpenMode::kWriteNew:
      return {GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, _O_WRONLY};
    default:
      // A folder opens too, so that it is refused as one below rather than
      // by whatever error the system gives.
      return {GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
              _O_RDONLY};
  }
}

HANDLE handle_of(const File& file) {
  if (file.fd < 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(::_get_osfhandle(file.fd));
}

DWORD step(size_t left) {
  return static_cast<DWORD>(left < kMaxStep ? left : kMaxStep);
}

bool is_disk(HANDLE handle) { return ::GetFileType(handle) == FILE_TYPE_DISK; }

bool identity(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return ::GetFileInformationByHandle(handle, &info) != 0;
}

// A file on a disk that is no folder, and what Windows knows of it.
bool regular(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return is_disk(handle) && identity(handle, info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool is_folder(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return identity(handle, info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The reason a folder is refused for reading.
void keep_folder_refusal() {
  ::SetLastError(ERROR_DIRECTORY);
  system_error_keep();
}

bool same_identity(const BY_HANDLE_FILE_INFORMATION& a,
                   const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// True when the last part of `name`, less anything from its first dot
// and any blanks before that, is CON, CONOUT$ or CONIN$: the console.
bool names_the_console(std::string_view name) {
  const size_t cut = name.find_last_of("\\/:");
  std::string_view base =
      cut == std::string_view::npos ? name : name.substr(cut + 1);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper(base);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper == "CON" || upper == "CONOUT$" || upper == "CONIN$";
}

// The handle for `name` in `way`. The console, written to, is opened
// again as its output buffer for reading too: GetConsoleMode tells a
// console only on such a handle (file_is_terminal).
HANDLE create(const char* name, const OpenWay& way) {
  HANDLE handle = ::CreateFileW(wide_file_name(name).c_str(),
                                way.access | FILE_READ_ATTRIBUTES, kShareAll,
                                nullptr, way.disposition, way.flags, nullptr);
  if (handle != INVALID_HANDLE_VALUE && way.access == GENERIC_WRITE &&
      ::GetFileType(handle) == FILE_TYPE_CHAR && names_the_console(name)) {
    ::CloseHandle(handle);
    handle = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, kShareAll,
                           nullptr, OPEN_EXISTING, 0, nullptr);
  }
  return handle;
}

}  // namespace

bool file_open(File& file, const char* name, OpenMode mode) {
  const OpenWay way = open_way(mode);
  file.fd = -1;
  const HANDLE handle = create(name, way);
  if (handle == INVALID_HANDLE_VALUE) {
    system_error_keep();
    return false;
  }
  if (mode == OpenMode::kRead && is_folder(handle)) {
    ::CloseHandle(handle);
    keep_folder_refusal();
    return false;
  }
  file.fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle),
                              way.crt_flags | _O_BINARY);
  if (file.fd < 0) ::CloseHandle(handle);
  return file.fd >= 0;
}

bool file_standard_input(File& file) {
  file.fd = 0;
  if (!is_folder(handle_of(file))) return true;
  keep_folder_refusal();
  return false;
}

void file_standard_output(File& file) { file.fd = 1; }

bool file_is_terminal(const File& file) {
  DWORD mode;
  return ::GetConsoleMode(handle_of(file), &mode) != 0;
}

bool file_is_stream(const File& file) {
  const DWORD type = ::GetFileType(handle_of(file));
  return type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

bool file_is_pipe(const File& file) {
  return ::GetFileType(handle_of(file)) == FILE_TYPE_PIPE;
}

// A pipe's buffer is fixed by the program that made it.
void file_fit_pipe(File&, size_t) {}

Transfer file_read_into(File& file, void* buffer, size_t count) {
  const HANDLE handle = handle_of(file);
  char* at = static_cast<char*>(buffer);
  size_t got = 0;
  while (got < count) {
    // A stop that came between two reads cancelled neither.
    if (got > 0 && process_stop_requested()) return {got, false, true};
    DWORD n = 0;
    if (!::ReadFile(handle, at + got, step(count - got), &n, nullptr)) {
      const DWORD error = ::GetLastError();
      // A pipe whose writer has gone has ended, as read() returning 0 says.
      if (error == ERROR_BROKEN_PIPE) break;
      if (error == ERROR_OPERATION_ABORTED && process_stop_requested())
        return {got, false, true};
      system_error_keep();
      return {got, true};
    }
    if (n == 0) break;
    got += n;
  }
  return {got, false};
}

Transfer file_write_from(File& file, const void* buffer, size_t count) {
  if (file.hold.on) return file_write_held(file, buffer, count);
  const HANDLE handle = handle_of(file);
  const char* at = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    DWORD n = 0;
    const bool wrote =
        ::WriteFile(handle, at + done, step(count - done), &n, nullptr);
    done += n;
    // A stop cancels a write that waits; it goes on, as after EINTR.
    if (!wrote && ::GetLastError() == ERROR_OPERATION_ABORTED) continue;
    if (!wrote) system_error_keep();
    if (!wrote || n == 0) return {done, true};
  }
  return {done, false};
}

Transfer file_copy(File&, File&, size_t) { return {0, true}; }

int64_t file_regular_size(const File& file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!regular(handle_of(file), info)) return -1;
  return static_cast<int64_t>(
      (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
}

int64_t file_position(const File& file) {
  const HANDLE handle = handle_of(file);
  LARGE_INTEGER at;
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  if (!is_disk(handle) || !::SetFilePointerEx(handle, zero, &at, FILE_CURRENT))
    return -1;
  return static_cast<int64_t>(at.QuadPart);
}

bool file_seek(File& file, uint64_t offset) {
  const HANDLE handle = handle_of(file);
  if (offset > static_cast<uint64_t>(LLONG_MAX) || !is_disk(handle))
    return false;
  LARGE_INTEGER to;
  LARGE_INTEGER at;
  to.QuadPart = static_cast<LONGLONG>(offset);
  return ::SetFilePointerEx(handle, to, &at, FILE_BEGIN) &&
         at.QuadPart == to.QuadPart;
}

bool file_truncate(File& file, uint64_t size) {
  if (size > static_cast<uint64_t>(LLONG_MAX)) return false;
  // Unlike SetEndOfFile, this leaves the position where it is.
  FILE_END_OF_FILE_INFO end;
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  return ::SetFileInformationByHandle(handle_of(file), FileEndOfFileInfo, &end,
                                      sizeof end) != 0;
}

bool file_write_at(File& file, const void* buffer, size_t count,
                   uint64_t offset) {
  // A write at an offset moves a synchronous handle's position: it is put
  // back after.
  const int64_t position = file_position(file);
  if (position < 0) return false;
  const HANDLE handle = handle_of(file);
  const char* at = static_cast<const char*>(buffer);
  size_t done = 0;
  bool written = true;
  while (written && done < count) {
    const uint64_t to = offset + done;
    OVERLAPPED where = {};
    where.Offset = static_cast<DWORD>(to);
    where.OffsetHigh = static_cast<DWORD>(to >> 32);
    DWORD n = 0;
    written = to <= static_cast<uint64_t>(LLONG_MAX) &&
              ::WriteFile(handle, at + done, step(count - done), &n, &where) &&
              n > 0;
    done += n;
  }
  return file_seek(file, static_cast<uint64_t>(position)) && written;
}

bool file_close(File& file) {
  if (file.fd < 0) return true;
  const bool sent = file_release_hold(file);
  // _close closes the handle too; the descriptor is gone either way.
  const int rc = ::_close(file.fd);
  file.fd = -1;
  return sent && rc == 0;
}

bool file_same_as(const File& open_file, const char* name) {
  BY_HANDLE_FILE_INFORMATION open_info;
  BY_HANDLE_FILE_INFORMATION name_info;
  if (!identity(handle_of(open_file), open_info)) return false;
  // Attributes alone: no sharing mode another process set stands in the way.
  const HANDLE handle = ::CreateFileW(
      wide_file_name(name).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = identity(handle, name_info);
  ::CloseHandle(handle);
  return known && same_identity(open_info, name_info);
}

bool file_same_file(const File& a, const File& b) {
  BY_HANDLE_FILE_INFORMATION a_info;
  BY_HANDLE_FILE_INFORMATION b_info;
  return regular(handle_of(a), a_info) && regular(handle_of(b), b_info) &&
         same_identity(a_info, b_info);
}

namespace {

DWORD attributes_of(const char* name) {
  return ::GetFileAttributesW(wide_file_name(name).c_str());
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_drive_alone(std::string_view name) {
  const char letter = name.empty() ? '\0' : name[0];
  return name.size() == 2 && name[1] == ':' &&
         ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'));
}

}  // namespace

bool file_name_exists(const char* name) {
  return attributes_of(name) != INVALID_FILE_ATTRIBUTES;
}

bool file_name_is_folder(const char* name) {
  const DWORD attributes = attributes_of(name);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

// A named pipe is told by its name alone: opening it would connect to it.
bool names_a_pipe(std::string_view name) {
  constexpr std::string_view kPrefix = "\\\\.\\pipe\\";
  if (name.size() <= kPrefix.size()) return false;
  for (size_t i = 0; i < kPrefix.size(); ++i) {
    char c = name[i];
    if (c == '/') c = '\\';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kPrefix[i]) return false;
  }
  return true;
}

// `name` opened for its attributes, or for writing where a device opens
// only so (a console), without creating or changing anything.
HANDLE open_existing(const char* name) {
  const std::wstring wide = wide_file_name(name);
  const HANDLE handle =
      ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return handle;
  return ::CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

}  // namespace

bool file_name_is_device(const char* name) {
  if (names_a_pipe(name)) return true;
  const HANDLE handle = open_existing(name);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = ::GetFileType(handle);
  ::CloseHandle(handle);
  return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

bool file_name_is_standard_output(const char* name) {
  BY_HANDLE_FILE_INFORMATION out_info;
  BY_HANDLE_FILE_INFORMATION name_info;
  File standard_output;
  file_standard_output(standard_output);
  if (!regular(handle_of(standard_output), out_info)) return false;
  const HANDLE handle = ::CreateFileW(
      wide_file_name(name).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = identity(handle, name_info);
  ::CloseHandle(handle);
  return known && same_identity(out_info, name_info);
}

bool file_name_ends_in_separator(std::string_view name) {
  return !name.empty() && is_separator(name.back());
}

std::string file_name_in_folder(std::string_view folder,
                                std::string_view name) {
  std::string joined(folder);
  if (!file_name_ends_in_separator(folder) && !is_drive_alone(folder))
    joined += '\\';
  joined += name;
  return joined;
}

}  // namespace rpkt
