#include "driver/info/info_run.h"

#include <optional>
#include <utility>

#include "check/layout_check.h"
#include "driver/info/input_info.h"
#include "platform/console.h"

namespace rpkt {
namespace {

// The layout a headerless input's resolution gave.
RawLayout resolved_layout(const ConvSettings& settings) {
  RawLayout layout;
  layout.coding = settings.coding[kInputSide];
  layout.sign = settings.sign[kInputSide];
  layout.channels = settings.channels[kInputSide];
  layout.rate = settings.rate[kInputSide];
  return layout;
}

}  // namespace

int run_info(const FileRun& base) {
  int status = 0;
  for (const std::string& name : base.line.names) {
    FileRun run = base;
    run.line.input_name = name;
    InputDescription description;
    // Made at the first bytes, once the resolution has given the layout.
    std::optional<LayoutCheck> check;
    const SampleSink samples = [&](const uint8_t* bytes, size_t size) {
      if (!check) check.emplace(resolved_layout(run.settings));
      check->feed(bytes, size);
    };
    const RunOutcome outcome = describe_file(run, description, &samples);
    InputInfo info;
    if (outcome.end == RunEnd::kFailed) {
      info.name = name;
      info.failure = outcome.failure;
      info.failure_line = failure_text(outcome.failure, run.subjects);
      status = 1;
    } else {
      info = describe_input(run, description);
      if (description.headerless) {
        if (!check) check.emplace(resolved_layout(run.settings));
        LayoutReport report = check->finish();
        info.checked = true;
        info.findings = std::move(report.findings);
        info.fitted = report.fitted;
      }
    }
    const bool shown =
        !base.line.check_only || info.failure || !info.findings.empty();
    if (shown)
      console_write(base.line.json ? info_json(info) : info_text(info));
  }
  return status;
}

}  // namespace rpkt
