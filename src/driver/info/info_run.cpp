#include "driver/info/info_run.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/layout_check.h"
#include "driver/info/input_info.h"
#include "platform/console.h"
#include "platform/file.h"
#include "platform/folder_walk.h"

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

// One input to describe: a name as given, or a file a walk found.
struct InfoInput {
  std::string name;
  bool walked = false;
};

// The names in order, each folder given with "--recursive" replaced by the
// files under it in the walk's order (platform/folder_walk.h); links to
// folders and devices are passed over, and a folder that cannot be read
// stays a name that fails to open.
std::vector<InfoInput> inputs_of(const CommandLine& line) {
  std::vector<InfoInput> inputs;
  for (const std::string& name : line.names) {
    if (!line.recursive || !file_name_is_folder(name.c_str())) {
      inputs.push_back({name, false});
      continue;
    }
    for (const FolderEntry& entry : walk_folder(name, std::string())) {
      if (entry.kind == FolderEntryKind::kFile)
        inputs.push_back({entry.path, true});
      if (entry.kind == FolderEntryKind::kUnreadable)
        inputs.push_back({entry.path, false});
    }
  }
  return inputs;
}

}  // namespace

int run_info(const FileRun& base) {
  int status = 0;
  // A walk's files of unknown formats are no inputs, and "--only" keeps
  // the formats it names, as in a batch.
  InputFilter walked_filter{true, base.line.only};
  InputFilter named_filter{false, base.line.only};
  for (const InfoInput& input : inputs_of(base.line)) {
    const std::string& name = input.name;
    FileRun run = base;
    run.line.input_name = name;
    run.filter = input.walked ? &walked_filter : &named_filter;
    InputDescription description;
    // Made at the first bytes, once the resolution has given the layout.
    std::optional<LayoutCheck> check;
    const SampleSink samples = [&](const uint8_t* bytes, size_t size) {
      if (!check) check.emplace(resolved_layout(run.settings));
      check->feed(bytes, size);
    };
    const RunOutcome outcome = describe_file(run, description, &samples);
    if (outcome.end == RunEnd::kPassedOver) continue;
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
