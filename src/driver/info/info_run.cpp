#include "driver/info/info_run.h"

#include "driver/info/input_info.h"
#include "platform/console.h"

namespace rpkt {

int run_info(const FileRun& base) {
  int status = 0;
  for (const std::string& name : base.line.names) {
    FileRun run = base;
    run.line.input_name = name;
    InputDescription description;
    const RunOutcome outcome = describe_file(run, description, nullptr);
    InputInfo info;
    if (outcome.end == RunEnd::kFailed) {
      info.name = name;
      info.failure = outcome.failure;
      info.failure_line = failure_text(outcome.failure, run.subjects);
      status = 1;
    } else {
      info = describe_input(run, description);
    }
    const bool shown = !base.line.check_only || info.failure;
    if (shown)
      console_write(base.line.json ? info_json(info) : info_text(info));
  }
  return status;
}

}  // namespace rpkt
