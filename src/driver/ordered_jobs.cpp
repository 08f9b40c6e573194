#include "driver/ordered_jobs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "driver/arguments.h"
#include "platform/console.h"
#include "platform/process.h"

namespace rpkt {
namespace {

constexpr auto kWaitingInterval = std::chrono::milliseconds(100);

struct JobText {
  std::string text;  // everything the job printed
  bool done = false;
};

struct Pool {
  explicit Pool(const OrderedJobs& jobs) : jobs(jobs), texts(jobs.count) {}

  const OrderedJobs& jobs;
  std::atomic<size_t> next{0};
  std::mutex mutex;  // guards `texts` and `workers`
  std::condition_variable job_done;
  std::vector<JobText> texts;
  size_t workers = 0;
};

void run_job(Pool& pool, size_t job) {
  JobText result;
  console_capture(&result.text);
  pool.jobs.run(job);
  console_capture(nullptr);
  result.done = true;
  const std::lock_guard<std::mutex> lock(pool.mutex);
  pool.texts[job] = std::move(result);
  pool.job_done.notify_all();
}

void work(Pool& pool) {
  // On Windows a stop cancels the reads of the threads listed here.
  process_catch_interrupts();
  while (!process_stop_requested()) {
    const size_t job = pool.next.fetch_add(1);
    if (job >= pool.jobs.count) break;
    run_job(pool, job);
  }
  const std::lock_guard<std::mutex> lock(pool.mutex);
  --pool.workers;
  pool.job_done.notify_all();
}

// Prints each job's text in the jobs' order as it is done, until every
// job has been printed or the workers have stopped.
void print_in_order(Pool& pool) {
  for (size_t job = 0; job < pool.jobs.count; ++job) {
    JobText& result = pool.texts[job];
    std::unique_lock<std::mutex> lock(pool.mutex);
    while (!result.done && pool.workers > 0) {
      if (!pool.jobs.waiting) {
        pool.job_done.wait(lock);
        continue;
      }
      pool.job_done.wait_for(lock, kWaitingInterval);
      lock.unlock();
      pool.jobs.waiting();
      lock.lock();
    }
    if (!result.done) return;
    const std::string text = std::move(result.text);
    lock.unlock();
    pool.jobs.print(job, text);
  }
}

}  // namespace

bool run_ordered(const OrderedJobs& jobs) {
  Pool pool(jobs);
  pool.workers = std::min(jobs.threads, jobs.count);
  process_catch_interrupts();
  std::vector<std::thread> workers;
  const size_t wanted = pool.workers;
  for (size_t i = 0; i < wanted; ++i) {
    try {
      workers.emplace_back([&pool] { work(pool); });
    } catch (const std::system_error&) {
      // The host gave no more threads: the ones running do the work.
      const std::lock_guard<std::mutex> lock(pool.mutex);
      --pool.workers;
    }
  }
  if (workers.empty() && jobs.count > 0) return false;
  if (jobs.waiting) jobs.waiting();
  print_in_order(pool);
  for (std::thread& worker : workers) worker.join();
  return true;
}

size_t job_threads(int jobs) {
  if (jobs > 0) return static_cast<size_t>(jobs);
  const unsigned processors = std::thread::hardware_concurrency();
  return std::clamp<size_t>(processors, 1, kMaxJobs);
}

}  // namespace rpkt
