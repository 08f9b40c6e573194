/*
 * Runs the planned jobs and ends the process with the batch's status. One Batch, complete before
 * the jobs start, is shared by them: each turns its entry of the plan into a one-file run, leaves
 * the outcome in its own slot and adds to the atomic tallies. Printing a job moves its outcome
 * into the counts and redraws the terminal's line, and the summary and status are taken from those
 * counts.
 */
#include "driver/batch_run.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "driver/batch_line.h"
#include "driver/batch_plan.h"
#include "driver/batch_summary.h"
#include "driver/file_run.h"
#include "driver/lifecycle.h"
#include "driver/ordered_jobs.h"
#include "driver/output_claims.h"
#include "platform/console.h"
#include "platform/folder_walk.h"
#include "platform/process.h"

namespace rpkt {
namespace {

using Clock = std::chrono::steady_clock;

struct Batch {
  // `plan` must stay declared before `claims` and `outcomes`: members are built in the order of
  // declaration, and both are sized from its jobs.
  Batch(const ConvSettings& settings, const CommandLine& line)
      : settings(settings),
        line(line),
        plan(plan_batch(line)),
        claims(plan.jobs.size()),
        outcomes(plan.jobs.size()) {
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
  std::atomic<uint64_t> bytes{0};
  std::atomic<uint64_t> files_done{0};
  // Each job's, written by its worker and read once it is printed.
  std::vector<RunOutcome> outcomes;
};

// Claims the job's made name, and makes a tree's folders as they are
// first needed.
class JobGate : public OutputGate {
 public:
  JobGate(Batch& batch, size_t job) : batch_(batch), job_(job) {}

  // The claim comes first, so a job whose name is refused makes no folders.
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
  // A file named on the command line without "--only" runs with no filter set.
  if (job.walked || !batch.line.only.empty())
    run.filter = job.walked ? &batch.walked : &batch.given;
  JobGate gate(batch, index);
  run.gate = &gate;
  run.progress.quiet = batch.on_terminal;
  run.progress.tally = &batch.bytes;
  batch.outcomes[index] = run_file(run);
  // Reached whatever the outcome, so also for a job that failed or was passed over.
  batch.claims.pass(index);
  ++batch.files_done;
}

void count(const RunOutcome& outcome, BatchCounts& counts) {
  switch (outcome.end) {
    case RunEnd::kConverted: ++counts.converted; return;
    case RunEnd::kPassedOver: ++counts.passed_over; return;
    case RunEnd::kInterrupted: ++counts.failed; return;
    case RunEnd::kFailed:
      // An output that exists is a skip, which leaves the exit status at 0.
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

  void draw() {
    if (!batch_.on_terminal) return;
    const double seconds =
        std::chrono::duration<double>(Clock::now() - start_).count();
    // The byte tally is only shown, so a relaxed load is enough; no other data depends on it.
    shown_ = batch_line(batch_.files_done.load(), batch_.plan.jobs.size(),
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

}  // namespace

void run_batch(const ConvSettings& settings, const CommandLine& line) {
  Batch batch(settings, line);
  batch.on_terminal = console_is_terminal();
  BatchCounts counts;
  // What the walk passed over never became a job, so no outcome will count it.
  counts.passed_over = batch.plan.passed_over;
  Line shown(batch);
  OrderedJobs jobs;
  jobs.count = batch.plan.jobs.size();
  jobs.threads = job_threads(line.jobs);
  jobs.run = [&batch](size_t job) { run_job(batch, job); };
  // `counts` and the shown line have no lock, so calls of `print` and `waiting` must not overlap.
  // The line is erased before the job's text and drawn again after it, with the text between.
  jobs.print = [&](size_t job, const std::string& text) {
    shown.erase();
    console_write(text);
    count(batch.outcomes[job], counts);
    shown.draw();
    console_flush();
  };
  if (batch.on_terminal) jobs.waiting = [&shown] { shown.draw(); };
  if (!run_ordered(jobs)) end_failed(Text::kNoMemory);
  shown.end();

  // Asked once, so that the interrupt's text and the way the process ends agree even if a stop
  // arrives while the summary is printed.
  const bool interrupted = process_stop_requested();
  if (interrupted) console_write(text_bytes(Text::kInterrupted));
  console_write(batch_summary(counts));
  if (interrupted) end_interrupted();
  shutdown(counts.failed == 0 ? 0 : 1);
}

}  // namespace rpkt
