// The layout check (check/layout_check.h) on worker threads, so that a
// large input's next piece is read while the last ones are checked.
//
// A ThreadedLayoutCheck is fed and finished as a LayoutCheck is, and
// gives exactly its report and its sums for the same bytes, however they
// are split. The bytes are copied into slots, each a run of whole pairs
// with room before it for the pair before its first byte. The slots that
// begin in the first `in_caller_bytes` are checked in the caller's
// thread, so a small input starts no thread; past them up to `workers`
// threads (never more than the host's processors) take the full slots in
// turn, each adding a slot's sums into sums of its own, and the caller
// waits only when every slot is full. The header scan sees every byte
// once and in order: each slot is scanned by the thread that summed it,
// after the slot before it. finish() hands over the last slot, joins the
// workers, adds their sums (extremes kept) and judges them as LayoutCheck
// does. Where the host gives no thread the caller checks every slot
// itself. Destroyed unfinished (a run that failed part way), it drops the
// slots not yet checked and joins the workers.
#ifndef RPKT_CHECK_THREADED_CHECK_H_
#define RPKT_CHECK_THREADED_CHECK_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "check/layout_check.h"
#include "check/layout_sums.h"
#include "check/signature_scan.h"

namespace rpkt {

constexpr size_t kCheckInCallerBytes = size_t{2} << 20;
constexpr size_t kCheckSlotBytes = size_t{1} << 20;
constexpr size_t kCheckSlots = 3;
constexpr unsigned kCheckWorkers = 2;

// How a ThreadedLayoutCheck splits its work. Slots are rounded up to a
// multiple of 4 bytes (a pair of either width); small ones are for tests.
struct CheckThreading {
  size_t in_caller_bytes = kCheckInCallerBytes;
  size_t slot_bytes = kCheckSlotBytes;
  unsigned workers = kCheckWorkers;
};

class ThreadedLayoutCheck {
 public:
  explicit ThreadedLayoutCheck(const RawLayout& claimed,
                               const CheckThreading& threading = {});
  ~ThreadedLayoutCheck();
  ThreadedLayoutCheck(const ThreadedLayoutCheck&) = delete;
  ThreadedLayoutCheck& operator=(const ThreadedLayoutCheck&) = delete;

  // The input's next `size` bytes.
  void feed(const uint8_t* bytes, size_t size);

  // The report on every byte fed, as LayoutCheck::finish gives it, and
  // with `sums` its sums; call once, after the last piece.
  LayoutReport finish(LayoutSums* sums = nullptr);

 private:
  // The bytes of slot `n` (counted from the input's first), on a 64-byte
  // line; made at its first use. A copy to a destination off its line
  // takes several times as long on some hosts.
  uint8_t* slot(uint64_t n);
  // Adds the pairs of slot `n`, `size` bytes, to `sums`.
  void add_slot_sums(uint64_t n, size_t size, LayoutSums& sums);
  // Checks slot `n` in the caller's thread.
  void check_in_caller(uint64_t n, size_t size);
  // Starts the workers the host gives, up to the number asked for.
  void start_workers(unsigned workers);
  void work();
  // Hands the slot being filled over to be checked, and readies the next
  // one, waiting for it to be free.
  void hand_over();
  // Ends the workers: after the slots handed over, or at once when
  // `abandon`.
  void stop_workers(bool abandon);

  RawLayout claimed_;
  size_t pair_bytes_;  // two samples: 2 or 4 bytes
  uint64_t in_caller_slots_;
  size_t slot_bytes_;
  unsigned workers_asked_;
  bool started_ = false;  // whether the workers were started
  std::unique_ptr<uint8_t[]> slot_memory_[kCheckSlots];
  size_t filling_size_ = 0;  // bytes in the slot being filled
  SignatureScan scan_;       // the caller's, then each worker's in its turn
  LayoutSums sums_;  // the caller's, then the workers' added at their end
  std::mutex mutex_;
  std::condition_variable changed_;
  // Under mutex_: the slots handed over, taken by a worker, and checked
  // (summed and scanned, in order), the size of each handed over, and
  // whether the workers are to end.
  uint64_t handed_ = 0;
  uint64_t taken_ = 0;
  uint64_t checked_ = 0;
  size_t slot_sizes_[kCheckSlots] = {};
  bool closing_ = false;
  bool abandoned_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace rpkt

#endif  // RPKT_CHECK_THREADED_CHECK_H_
