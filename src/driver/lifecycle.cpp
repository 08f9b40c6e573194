#include "driver/lifecycle.h"

#include "common/fatal.h"
#include "driver/failure_text.h"
#include "driver/progress.h"
#include "driver/terminal_texts.h"
#include "driver/usage_text.h"
#include "driver/version.h"
#include "platform/console.h"
#include "platform/process.h"

namespace rpkt {
namespace {

RunResources* g_run = nullptr;

// The FailureBoundary objects alive on this thread.
thread_local int g_boundaries = 0;

// Closes and frees what the attached run holds, each only if present.
void release_all() {
  if (g_run != nullptr) release_run_resources(*g_run);
}

}  // namespace

void attach_run(RunResources* resources) { g_run = resources; }

const char* usage_text() { return kUsageText; }

const char* version_line() { return kVersionLine; }

void print_usage() {
  console_write_usage(usage_text());
  shutdown(0);
}

void print_version() {
  console_write_usage(version_line());
  shutdown(0);
}

void print_help() {
  console_write_usage(
      text_bytes(Text::kHelp, console_text_form(console_usage_is_terminal())));
  shutdown(0);
}

FailureBoundary::FailureBoundary() { ++g_boundaries; }

FailureBoundary::~FailureBoundary() { --g_boundaries; }

void fatal(Text message) {
  if (g_boundaries > 0) throw RunFailure{message};
  end_failed(message);
}

void end_failed(Text message) {
  progress_interrupt();
  console_write(failure_text(message));
  shutdown(1);
}

void shutdown(int status) {
  release_all();
  process_exit(status);
}

void end_interrupted() {
  release_all();
  process_end_by_signal();
}

}  // namespace rpkt
