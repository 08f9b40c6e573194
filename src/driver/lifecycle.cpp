/*
 * Ends the process after printing a usage, version, help or failure text, or by the caught signal.
 * Only fatal may leave it running: while a FailureBoundary lives on the calling thread, it throws
 * RunFailure for code further up to catch.
 */
#include "driver/lifecycle.h"

#include "common/fatal.h"
#include "driver/failure_text.h"
#include "driver/terminal_texts.h"
#include "driver/usage_text.h"
#include "driver/version.h"
#include "platform/console.h"
#include "platform/process.h"

namespace rpkt {
namespace {

// The FailureBoundary objects alive on this thread.
thread_local int g_boundaries = 0;

}  // namespace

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

// A count lets boundaries nest: when an inner one ends, fatal still throws for the outer.
FailureBoundary::FailureBoundary() { ++g_boundaries; }

FailureBoundary::~FailureBoundary() { --g_boundaries; }

void fatal(Text message) {
  if (g_boundaries > 0) throw RunFailure{message};
  end_failed(message);
}

// Ends the process even inside a FailureBoundary.
void end_failed(Text message, const FailureSubjects& subjects) {
  console_write(failure_text(message, subjects));
  shutdown(1);
}

void shutdown(int status) { process_exit(status); }

void end_interrupted() { process_end_by_signal(); }

}  // namespace rpkt
