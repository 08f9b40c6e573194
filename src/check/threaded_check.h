// The layout check (check/layout_check.h) on a thread of its own, so that
// a large input's next piece is read while the last is checked.
//
// A ThreadedLayoutCheck is fed and finished as a LayoutCheck is, and
// gives exactly its report for the same bytes, however they are split.
// The first kCheckInCallerBytes are checked in the caller's thread: a
// small input starts no thread. Past them the bytes are copied into one
// of kCheckSlots slots of kCheckSlotBytes, and a worker thread checks each
// full slot while the caller goes on; the caller waits only when every
// slot is full. finish() hands over the last slot, joins the worker and
// reports. Where the host gives no thread, the caller checks every byte
// itself. Destroyed unfinished (a run that failed part way), it drops the
// slots not yet checked and joins the worker.
#ifndef RPKT_CHECK_THREADED_CHECK_H_
#define RPKT_CHECK_THREADED_CHECK_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "check/layout_check.h"

namespace rpkt {

constexpr size_t kCheckInCallerBytes = size_t{2} << 20;
constexpr size_t kCheckSlotBytes = size_t{1} << 20;
constexpr size_t kCheckSlots = 3;

class ThreadedLayoutCheck {
 public:
  explicit ThreadedLayoutCheck(const RawLayout& claimed);
  ~ThreadedLayoutCheck();
  ThreadedLayoutCheck(const ThreadedLayoutCheck&) = delete;
  ThreadedLayoutCheck& operator=(const ThreadedLayoutCheck&) = delete;

  // The input's next `size` bytes.
  void feed(const uint8_t* bytes, size_t size);

  // The report on every byte fed, as LayoutCheck::finish gives it; call
  // once, after the last piece.
  LayoutReport finish(LayoutSums* sums = nullptr);

 private:
  // False when the host gives no thread.
  bool start_worker();
  void work();
  // Hands the slot being filled to the worker; waits for the next one to
  // be free.
  void hand_over();
  // Ends the worker: after the slots handed over, or at once when
  // `abandon`.
  void stop_worker(bool abandon);

  LayoutCheck check_;  // the caller's until the worker starts, then its
  uint64_t fed_ = 0;
  bool threaded_ = false;
  bool no_thread_ = false;
  // Each slot on a 64-byte line: a copy to a destination off its line
  // takes several times as long on some hosts.
  std::vector<uint8_t> slot_memory_[kCheckSlots];
  uint8_t* slots_[kCheckSlots] = {};
  size_t filling_size_ = 0;  // bytes in the slot being filled
  std::mutex mutex_;
  std::condition_variable changed_;
  // Under mutex_: the slots handed over and checked so far, the size of
  // each handed over, and whether the worker is to end.
  uint64_t handed_ = 0;
  uint64_t checked_ = 0;
  size_t slot_sizes_[kCheckSlots] = {};
  bool closing_ = false;
  bool abandoned_ = false;
  std::thread worker_;
};

}  // namespace rpkt

#endif  // RPKT_CHECK_THREADED_CHECK_H_
