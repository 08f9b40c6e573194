#include "check/threaded_check.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace rpkt {

ThreadedLayoutCheck::ThreadedLayoutCheck(const RawLayout& claimed)
    : check_(claimed) {}

ThreadedLayoutCheck::~ThreadedLayoutCheck() {
  if (worker_.joinable()) stop_worker(true);
}

bool ThreadedLayoutCheck::start_worker() {
  constexpr size_t kLine = 64;
  for (size_t i = 0; i < kCheckSlots; ++i) {
    slot_memory_[i].resize(kCheckSlotBytes + kLine);
    const auto at = reinterpret_cast<uintptr_t>(slot_memory_[i].data());
    slots_[i] = slot_memory_[i].data() + (kLine - at % kLine) % kLine;
  }
  try {
    worker_ = std::thread(&ThreadedLayoutCheck::work, this);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void ThreadedLayoutCheck::work() {
  for (;;) {
    size_t slot = 0, size = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(
          lock, [&] { return abandoned_ || closing_ || checked_ < handed_; });
      if (abandoned_ || checked_ == handed_) return;
      slot = static_cast<size_t>(checked_ % kCheckSlots);
      size = slot_sizes_[slot];
    }
    check_.feed(slots_[slot], size);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++checked_;
    }
    changed_.notify_one();
  }
}

void ThreadedLayoutCheck::hand_over() {
  std::unique_lock<std::mutex> lock(mutex_);
  slot_sizes_[handed_ % kCheckSlots] = filling_size_;
  ++handed_;
  filling_size_ = 0;
  changed_.notify_one();
  changed_.wait(lock, [&] { return handed_ - checked_ < kCheckSlots; });
}

void ThreadedLayoutCheck::stop_worker(bool abandon) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!abandon && filling_size_ > 0) {
      slot_sizes_[handed_ % kCheckSlots] = filling_size_;
      ++handed_;
      filling_size_ = 0;
    }
    closing_ = true;
    abandoned_ = abandon;
  }
  changed_.notify_one();
  worker_.join();
}

void ThreadedLayoutCheck::feed(const uint8_t* bytes, size_t size) {
  while (size > 0) {
    size_t taken = size;
    if (!threaded_ && !no_thread_ && fed_ >= kCheckInCallerBytes) {
      threaded_ = start_worker();
      no_thread_ = !threaded_;
    }
    if (threaded_) {
      // Only this thread moves handed_: the slot it names is free.
      uint8_t* slot = slots_[handed_ % kCheckSlots];
      taken = std::min(size, kCheckSlotBytes - filling_size_);
      std::memcpy(slot + filling_size_, bytes, taken);
      filling_size_ += taken;
      if (filling_size_ == kCheckSlotBytes) hand_over();
    } else {
      if (!no_thread_)
        taken = std::min(size, static_cast<size_t>(kCheckInCallerBytes - fed_));
      check_.feed(bytes, taken);
    }
    fed_ += taken;
    bytes += taken;
    size -= taken;
  }
}

LayoutReport ThreadedLayoutCheck::finish(LayoutSums* sums) {
  if (threaded_) {
    stop_worker(false);
    threaded_ = false;
  }
  return check_.finish(sums);
}

}  // namespace rpkt
