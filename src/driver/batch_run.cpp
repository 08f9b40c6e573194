#include "driver/batch_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "driver/batch_line.h"
#include "driver/batch_plan.h"
#include "driver/batch_summary.h"
#include "driver/file_run.h"
#include "driver/lifecycle.h"
#include "driver/output_claims.h"
#include "platform/console.h"
#include "platform/folder_walk.h"
#include "platform/process.h"

namespace rpkt {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

struct JobResult {
  std::string text;  // everything the file's run printed
  RunOutcome outcome;
  bool done = false;
};

struct Batch {
  Batch(const ConvSettings& settings, const CommandLine& line)
      : settings(settings),
        line(line),
        plan(plan_batch(line)),
        claims(plan.jobs.size()),
        results(plan.jobs.size()) {
    walked.known_only = true;
    walked.formats = line.only;
    given.formats = line.only;
  }

  const ConvSettings& settings;
  const CommandLine& line;
  const BatchPlan plan;
  InputFilter walked;  // for a file the walk found
  InputFilter given;   // for one named on the command line
  bool on_terminal = false;
  OutputClaims claims;
  std::atomic<size_t> next{0};
  std::atomic<uint64_t> bytes{0};
  std::mutex mutex;  // guards the results, `files_done` and `workers`
  std::condition_variable job_done;
  std::vector<JobResult> results;
  uint64_t files_done = 0;
  size_t workers = 0;
};

// Claims the job's made name, and makes a tree's folders as they are
// first needed.
class JobGate : public OutputGate {
 public:
  JobGate(Batch& batch, size_t job) : batch_(batch), job_(job) {}

  bool admit(const std::string& name) override {
    if (!batch_.claims.claim(job_, name)) return false;
    const std::string& folder = batch_.plan.jobs[job_].folder;
    if (batch_.line.recursive && !folder.empty()) make_folders(folder);
    return true;
  }

 private:
  Batch& batch_;
  size_t job_;
};

// The job's one-file command line: into its folder, or beside its input.
CommandLine job_line(const CommandLine& line, const BatchJob& job) {
  CommandLine run_line;
  run_line.force = line.force;
  run_line.to = line.to;
  run_line.input_name = job.input;
  run_line.names_seen = job.folder.empty() ? 1 : 2;
  run_line.output_name = job.folder.empty() ? job.input : job.folder;
  return run_line;
}

void run_job(Batch& batch, size_t index) {
  const BatchJob& job = batch.plan.jobs[index];
  FileRun run;
  run.settings = batch.settings;
  run.line = job_line(batch.line, job);
  if (job.walked || !batch.line.only.empty())
    run.filter = job.walked ? &batch.walked : &batch.given;
  JobGate gate(batch, index);
  run.gate = &gate;
  run.progress.quiet = batch.on_terminal;
  run.progress.tally = &batch.bytes;
  JobResult result;
  console_capture(&result.text);
  result.outcome = run_file(run);
  console_capture(nullptr);
  batch.claims.pass(index);
  result.done = true;
  const std::lock_guard<std::mutex> lock(batch.mutex);
  batch.results[index] = std::move(result);
  ++batch.files_done;
  batch.job_done.notify_all();
}

void work(Batch& batch) {
  while (!process_stop_requested()) {
    const size_t index = batch.next.fetch_add(1);
    if (index >= batch.plan.jobs.size()) break;
    run_job(batch, index);
  }
  const std::lock_guard<std::mutex> lock(batch.mutex);
  --batch.workers;
  batch.job_done.notify_all();
}

void count(const RunOutcome& outcome, BatchCounts& counts) {
  switch (outcome.end) {
    case RunEnd::kConverted: ++counts.converted; return;
    case RunEnd::kPassedOver: ++counts.passed_over; return;
    case RunEnd::kInterrupted: ++counts.failed; return;
    case RunEnd::kFailed:
      if (outcome.failure == Text::kOutputExists)
        ++counts.skipped;
      else
        ++counts.failed;
      return;
  }
}

// The terminal's batch line, redrawn in place.
class Line {
 public:
  Line(Batch& batch) : batch_(batch), start_(Clock::now()) {}

  void draw(uint64_t files_done) {
    if (!batch_.on_terminal) return;
    const double seconds =
        std::chrono::duration<double>(Clock::now() - start_).count();
    shown_ = batch_line(files_done, batch_.plan.jobs.size(),
                        batch_.bytes.load(std::memory_order_relaxed), seconds);
    console_write(shown_);
    console_flush();
  }
  void erase() { console_write(batch_line_erased(shown_)); }
  void end() {
    if (batch_.on_terminal) console_write("\n");
  }

 private:
  Batch& batch_;
  Clock::time_point start_;
  std::string shown_;
};

// Prints each job's texts in the jobs' order as it is done, until every
// job has been printed or the workers have stopped.
BatchCounts print_in_order(Batch& batch) {
  BatchCounts counts;
  counts.passed_over = batch.plan.passed_over;
  Line line(batch);
  line.draw(0);
  for (JobResult& result : batch.results) {
    std::unique_lock<std::mutex> lock(batch.mutex);
    while (!result.done && batch.workers > 0) {
      if (!batch.on_terminal) {
        batch.job_done.wait(lock);
        continue;
      }
      batch.job_done.wait_for(lock, kRedrawInterval);
      const uint64_t files_done = batch.files_done;
      lock.unlock();
      line.draw(files_done);
      lock.lock();
    }
    if (!result.done) break;
    const std::string text = std::move(result.text);
    const uint64_t files_done = batch.files_done;
    lock.unlock();
    line.erase();
    console_write(text);
    count(result.outcome, counts);
    line.draw(files_done);
    console_flush();
  }
  line.end();
  return counts;
}

size_t default_jobs() {
  const unsigned processors = std::thread::hardware_concurrency();
  return std::clamp<size_t>(processors, 1, kMaxJobs);
}

}  // namespace

void run_batch(const ConvSettings& settings, const CommandLine& line) {
  Batch batch(settings, line);
  batch.on_terminal = console_is_terminal();
  const size_t jobs =
      line.jobs != 0 ? static_cast<size_t>(line.jobs) : default_jobs();
  batch.workers = std::min(jobs, batch.plan.jobs.size());
  process_catch_interrupts();
  std::vector<std::thread> workers;
  const size_t wanted = batch.workers;
  for (size_t i = 0; i < wanted; ++i) {
    try {
      workers.emplace_back([&batch] { work(batch); });
    } catch (const std::system_error&) {
      // The host gave no more threads: the ones running do the work.
      const std::lock_guard<std::mutex> lock(batch.mutex);
      --batch.workers;
    }
  }
  if (workers.empty() && !batch.plan.jobs.empty()) end_failed(Text::kNoMemory);
  const BatchCounts counts = print_in_order(batch);
  for (std::thread& worker : workers) worker.join();

  const bool interrupted = process_stop_requested();
  if (interrupted) console_write(text_bytes(Text::kInterrupted));
  console_write(batch_summary(counts));
  if (interrupted) end_interrupted();
  shutdown(counts.failed == 0 ? 0 : 1);
}

}  // namespace rpkt
