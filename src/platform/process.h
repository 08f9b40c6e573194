// The process around a run: its standard descriptors, the signals that may
// stop it, and how it ends.
//
// process_prepare runs first: standard input, output and error that are
// closed at start are opened on the null device, so that no file of the
// run can take their numbers, and a closed pipe makes a write fail (EPIPE)
// instead of killing the process.
//
// process_catch_interrupts turns SIGINT, SIGTERM and SIGHUP, each unless
// the process was started with it ignored, into a request to stop: the first
// one sets the flag that process_stop_requested reads and interrupts a blocked
// read or write (the handlers do not restart calls); a second one acts as if
// nothing had been caught. process_end_by_signal then ends the process by the
// signal that was caught, so that its parent sees a run that was interrupted
// (status 130 in a shell for SIGINT).
#ifndef RPKT_PLATFORM_PROCESS_H_
#define RPKT_PLATFORM_PROCESS_H_

namespace rpkt {

void process_prepare();

void process_catch_interrupts();
bool process_stop_requested();

// Flushes the console and exits with `status`.
[[noreturn]] void process_exit(int status);

// Flushes the console and ends the process by the caught signal.
[[noreturn]] void process_end_by_signal();

}  // namespace rpkt

#endif  // RPKT_PLATFORM_PROCESS_H_
