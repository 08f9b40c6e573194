// The one way a run fails: one fixed message, and the run ends.
//
// Modules name the message by its Text; the bytes live in the driver's text
// table. fatal never returns. Inside catch_failure on the same thread it
// ends that run: it throws RunFailure, which catch_failure catches and
// hands back, and the run's owner then releases what the run holds, prints
// the message and goes on or ends the process. Outside any catch_failure it
// prints the message and ends the process with status 1.
//
// fatal must never be called inside a callback from a C library (libFLAC's
// read, write and metadata callbacks, libsndfile's virtual I/O, the
// resampler's) or a signal handler: no exception may unwind through such
// frames. Callbacks report a failure through their return value, and the
// caller calls fatal once the library call has returned.
#ifndef RPKT_COMMON_FATAL_H_
#define RPKT_COMMON_FATAL_H_

#include <optional>

#include "common/texts.h"

namespace rpkt {

[[noreturn]] void fatal(Text message);

// What fatal throws inside catch_failure.
struct RunFailure {
  Text message;
};

// While one lives on a thread, fatal throws there.
class FailureBoundary {
 public:
  FailureBoundary();
  ~FailureBoundary();
  FailureBoundary(const FailureBoundary&) = delete;
  FailureBoundary& operator=(const FailureBoundary&) = delete;
};

// Runs `body`; returns the message of the fatal that ended it, or nothing
// when it returned.
template <typename Body>
std::optional<Text> catch_failure(Body&& body) {
  const FailureBoundary boundary;
  try {
    body();
  } catch (const RunFailure& failure) {
    return failure.message;
  }
  return std::nullopt;
}

}  // namespace rpkt

#endif  // RPKT_COMMON_FATAL_H_
