/*
 * Collects the fed bytes in a ring of kCheckSlots slots and has each full one summed and scanned,
 * by the caller at first and by workers later. handed_ moves as slots fill, taken_ as they are
 * claimed and checked_ once they are scanned, so checked_ <= taken_ <= handed_. Workers sum in
 * parallel but scan in slot order. One condition variable serves all the waits, hence notify_all.
 */
#include "check/threaded_check.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "check/layout_parts.h"
#include "check/layout_rules.h"

namespace rpkt {
namespace {

constexpr size_t kLine = 64;

size_t whole_pairs_of_both_widths(size_t bytes) {
  // Rounds up to a multiple of 4, and to at least 4: 0 gives 4 and 5 gives 8.
  return std::max<size_t>(4, (bytes + 3) / 4 * 4);
}

}  // namespace

ThreadedLayoutCheck::ThreadedLayoutCheck(const RawLayout& claimed,
                                         const CheckThreading& threading)
    : claimed_(claimed),
      pair_bytes_(claimed.coding == kCoding8Bit ? 2 : 4),
      slot_bytes_(whole_pairs_of_both_widths(threading.slot_bytes)),
      workers_asked_(threading.workers) {
  // Set here because in_caller_slots_ is declared before slot_bytes_ and would be initialised
  // first. It rounds up, as a slot that begins within the limit counts.
  in_caller_slots_ =
      (threading.in_caller_bytes + slot_bytes_ - 1) / slot_bytes_;
}

ThreadedLayoutCheck::~ThreadedLayoutCheck() {
  if (!workers_.empty()) stop_workers(true);
}

uint8_t* ThreadedLayoutCheck::slot(uint64_t n) {
  std::unique_ptr<uint8_t[]>& memory = slot_memory_[n % kCheckSlots];
  // Room for a line before the bytes, which holds the pair before them.
  if (!memory) memory.reset(new uint8_t[slot_bytes_ + 2 * kLine]);
  const auto at = reinterpret_cast<uintptr_t>(memory.get());
  // Skips one line, then 0 to 63 bytes to reach a boundary: an address 16 past a line moves by 64
  // + 48.
  return memory.get() + kLine + (kLine - at % kLine) % kLine;
}

void ThreadedLayoutCheck::add_slot_sums(uint64_t n, size_t size,
                                        LayoutSums& sums) {
  uint8_t* const first = slot(n);
  // The bytes of a last, partial pair are not summed, though the scan still gets them.
  const size_t pairs = size / pair_bytes_;
  if (pairs == 0) return;
  if (n == 0) {
    // The first sample stands in for the two before it.
    const size_t sample = pair_bytes_ / 2;
    std::memcpy(first - pair_bytes_, first, sample);
    std::memcpy(first - sample, first, sample);
  }
  if (claimed_.coding == kCoding8Bit)
    add_8bit_pairs(first, pairs, sums);
  else
    add_16bit_pairs(first, pairs, claimed_.coding == kCoding16High, sums);
}

void ThreadedLayoutCheck::check_in_caller(uint64_t n, size_t size) {
  add_slot_sums(n, size, sums_);
  scan_.feed(slot(n), size);
}

void ThreadedLayoutCheck::start_workers(unsigned workers) {
  // Set before trying, so that a failed start is not tried again at the next slot.
  started_ = true;
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  workers = std::min(workers, processors);
  try {
    for (unsigned i = 0; i < workers; ++i)
      workers_.emplace_back(&ThreadedLayoutCheck::work, this);
  } catch (const std::system_error&) {
    // The workers started do it all; with none, the caller does.
  }
}

void ThreadedLayoutCheck::work() {
  LayoutSums sums;
  for (;;) {
    uint64_t n = 0;
    size_t size = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock,
                    [&] { return abandoned_ || closing_ || taken_ < handed_; });
      if (abandoned_ || taken_ == handed_) break;
      n = taken_++;
      size = slot_sizes_[n % kCheckSlots];
    }
    add_slot_sums(n, size, sums);
    {
      // The scan's turn: after the slot before this one.
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return abandoned_ || checked_ == n; });
      if (abandoned_) break;
    }
    // Needs no lock: only the worker whose n equals checked_ gets here, and checked_ moves after
    // the scan.
    scan_.feed(slot(n), size);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++checked_;
    }
    changed_.notify_all();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  add_part_sums(sums, sums_);
}

void ThreadedLayoutCheck::hand_over() {
  const uint64_t n = handed_;  // only this thread moves handed_
  if (n >= in_caller_slots_ && !started_) start_workers(workers_asked_);
  if (workers_.empty()) {
    // No worker exists, so no lock is taken; the three counters move together so that workers
    // started later begin at the right slot.
    check_in_caller(n, filling_size_);
    ++handed_;
    ++taken_;
    ++checked_;
  } else {
    std::unique_lock<std::mutex> lock(mutex_);
    slot_sizes_[n % kCheckSlots] = filling_size_;
    ++handed_;
    changed_.notify_all();
    // Slot n + 1 reuses the memory of slot n - 2: with 3 handed over and none checked, the caller
    // waits for slot 0.
    changed_.wait(lock, [&] { return handed_ - checked_ < kCheckSlots; });
  }
  filling_size_ = 0;
  // The next slot is free: the pair before it, the last of this full one.
  std::memcpy(slot(n + 1) - pair_bytes_, slot(n) + slot_bytes_ - pair_bytes_,
              pair_bytes_);
}

void ThreadedLayoutCheck::stop_workers(bool abandon) {
  {
    // The flags change under the lock, so a worker cannot test them, miss the notice and then
    // sleep on.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!abandon && filling_size_ > 0) {
      slot_sizes_[handed_ % kCheckSlots] = filling_size_;
      ++handed_;
      filling_size_ = 0;
    }
    closing_ = true;
    abandoned_ = abandon;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void ThreadedLayoutCheck::feed(const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const size_t taken = std::min(size, slot_bytes_ - filling_size_);
    std::memcpy(slot(handed_) + filling_size_, bytes, taken);
    filling_size_ += taken;
    if (filling_size_ == slot_bytes_) hand_over();
    bytes += taken;
    size -= taken;
  }
}

LayoutReport ThreadedLayoutCheck::finish(LayoutSums* sums) {
  if (!workers_.empty()) {
    stop_workers(false);
  } else if (filling_size_ > 0) {
    check_in_caller(handed_, filling_size_);
    filling_size_ = 0;
  }
  // The workers are joined by now, so sums_ and scan_ are complete and read without the lock.
  if (sums != nullptr) *sums = sums_;
  return judge_layout(claimed_, sums_, scan_.found(), scan_.offset());
}

}  // namespace rpkt
