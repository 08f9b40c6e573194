// The process on Windows. process_prepare gives standard input, output and
// error that the process was started without the null device (NUL), as
// handles and as C runtime descriptors 0 to 2, and sets all three to binary
// mode (no carriage return added or taken, no Ctrl-Z taken for an end).
//
// process_catch_interrupts turns Ctrl-C and Ctrl-Break into a request to
// stop, the counterpart of SIGINT: the first one sets the flag and cancels
// the read that each thread running a file is blocked in
// (CancelSynchronousIo, so the read ends as a stopped transfer); a second
// one goes to the default handler, which ends the process. The handler
// runs on a thread of its own, hence the atomic and the lock. Each thread
// that calls process_catch_interrupts is listed once.
// Closing the console window, logging off and shutting down are always
// left to the default handler. process_end_by_signal ends the process with
// the status Windows gives a program that Ctrl-C ended (0xC000013A).
#include "platform/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/console.h"

namespace rpkt {
namespace {

std::atomic<bool> g_stop{false};
std::mutex g_threads_lock;
std::vector<HANDLE> g_run_threads;  // guarded by g_threads_lock

// The calling thread's handle in g_run_threads, once it is listed. A plain
// handle: a thread_local with a destructor is not safe at a thread's end
// under mingw-w64. A batch lists each of its few threads once; a thread
// that ended leaves a handle whose cancelling does nothing.
thread_local HANDLE t_run_thread = nullptr;

BOOL WINAPI on_control(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (g_stop.exchange(true)) return FALSE;
  std::lock_guard<std::mutex> lock(g_threads_lock);
  for (HANDLE thread : g_run_threads) ::CancelSynchronousIo(thread);
  return TRUE;
}

bool is_missing(HANDLE handle) {
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

// Descriptor `fd` and the handle `which` on NUL, when the process has none.
void give_null(int fd, DWORD which) {
  const intptr_t crt = ::_get_osfhandle(fd);
  if (!is_missing(::GetStdHandle(which)) && crt != -1 && crt != -2) return;
  const int null_fd = ::_open("NUL", _O_RDWR | _O_BINARY);
  if (null_fd < 0) std::exit(1);
  if (null_fd != fd) {
    if (::_dup2(null_fd, fd) != 0) std::exit(1);
    ::_close(null_fd);
  }
  ::SetStdHandle(which, reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
}

}  // namespace

void process_prepare() {
  const DWORD handles[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE,
                            STD_ERROR_HANDLE};
  for (int fd = 0; fd <= 2; ++fd) {
    give_null(fd, handles[fd]);
    ::_setmode(fd, _O_BINARY);
  }
}

void process_catch_interrupts() {
  static std::once_flag handler_set;
  std::call_once(handler_set,
                 [] { ::SetConsoleCtrlHandler(on_control, TRUE); });
  if (t_run_thread != nullptr) return;
  HANDLE thread = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(),
                         ::GetCurrentProcess(), &thread, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
    return;
  t_run_thread = thread;
  std::lock_guard<std::mutex> lock(g_threads_lock);
  g_run_threads.push_back(thread);
}

bool process_stop_requested() { return g_stop.load(); }

void process_exit(int status) {
  console_flush();
  std::exit(status);
}

void process_end_by_signal() {
  console_flush();
  std::exit(static_cast<int>(STATUS_CONTROL_C_EXIT));
}

}  // namespace rpkt
