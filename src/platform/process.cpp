#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/console.h"

namespace rpkt {
namespace {

// Read by every thread of a batch: an atomic, which a handler may set as
// long as it needs no lock.
std::atomic<int> g_stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free,
              "a signal handler sets the stop request");

void on_interrupt(int signal) { g_stop_signal.store(signal); }

}  // namespace

void process_prepare() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, since the ones below are open.
    if (::open("/dev/null", O_RDWR) != fd) std::exit(1);
  }
  ::signal(SIGPIPE, SIG_IGN);
}

void process_catch_interrupts() {
  struct sigaction action = {};
  action.sa_handler = &on_interrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocked read returns EINTR and the loop sees the stop.
  // SA_RESETHAND: a second signal is not caught.
  action.sa_flags = SA_RESETHAND;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // One ignored at start stays so: nohup ignores SIGHUP, and a shell
    // SIGINT for the commands it starts in the background.
    struct sigaction before;
    if (::sigaction(signal, nullptr, &before) == 0 &&
        before.sa_handler == SIG_IGN)
      continue;
    ::sigaction(signal, &action, nullptr);
  }
}

bool process_stop_requested() { return g_stop_signal.load() != 0; }

void process_exit(int status) {
  console_flush();
  std::exit(status);
}

void process_end_by_signal() {
  console_flush();
  const int signal = g_stop_signal.load();
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace rpkt
