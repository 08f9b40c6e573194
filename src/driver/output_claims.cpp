/*
 * Gives names out in job order, each claim sleeping until first_open_ reaches its job.
 */
#include "driver/output_claims.h"

namespace rpkt {

void OutputClaims::mark(size_t job) {
  if (done_[job]) return;
  done_[job] = true;
  while (first_open_ < done_.size() && done_[first_open_]) ++first_open_;
  // Wakes every waiter, since with job 1 passed early, job 0 moves first_open_ to 2 at once.
  turn_.notify_all();
}

bool OutputClaims::claim(size_t job, const std::string& name) {
  std::unique_lock<std::mutex> lock(mutex_);
  turn_.wait(lock, [&] { return first_open_ >= job; });
  const bool fresh = names_.insert(name).second;
  mark(job);
  return fresh;
}

void OutputClaims::pass(size_t job) {
  const std::lock_guard<std::mutex> lock(mutex_);
  mark(job);
}

}  // namespace rpkt
