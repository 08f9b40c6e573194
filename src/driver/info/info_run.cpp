#include "driver/info/info_run.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/threaded_check.h"
#include "driver/info/input_info.h"
#include "driver/lifecycle.h"
#include "driver/ordered_jobs.h"
#include "platform/console.h"
#include "platform/file.h"
#include "platform/folder_walk.h"
#include "platform/process.h"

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

// Describes one input, printing its text unless "--check" leaves it out;
// false when it could not be read. An input whose reading ends once a
// stop is requested prints nothing: a read the stop cut short would
// describe less than the file, or fail.
bool describe_one(const FileRun& base, const InfoInput& input,
                  const InputFilter* filter) {
  const std::string& name = input.name;
  FileRun run = base;
  run.line.input_name = name;
  run.filter = filter;
  InputDescription description;
  // Made at the first bytes, once the resolution has given the layout.
  std::optional<ThreadedLayoutCheck> check;
  const SampleSink samples = [&](const uint8_t* bytes, size_t size) {
    if (!check) check.emplace(resolved_layout(run.settings));
    check->feed(bytes, size);
  };
  const RunOutcome outcome = describe_file(run, description, &samples);
  if (outcome.end == RunEnd::kPassedOver || process_stop_requested())
    return true;
  InputInfo info;
  if (outcome.end == RunEnd::kFailed) {
    info.name = name;
    info.failure = outcome.failure;
    info.failure_line = failure_text(outcome.failure, run.subjects);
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
  if (shown) console_write(base.line.json ? info_json(info) : info_text(info));
  return !info.failure;
}

}  // namespace

int run_info(const FileRun& base) {
  const std::vector<InfoInput> inputs = inputs_of(base.line);
  // A walk's files of unknown formats are no inputs, and "--only" keeps
  // the formats it names, as in a batch.
  const InputFilter walked_filter{true, base.line.only};
  const InputFilter named_filter{false, base.line.only};
  // One for each input, written by its worker alone.
  std::vector<char> readable(inputs.size(), 0);
  OrderedJobs jobs;
  jobs.count = inputs.size();
  jobs.threads = job_threads(base.line.jobs);
  jobs.run = [&](size_t job) {
    const InfoInput& input = inputs[job];
    readable[job] = describe_one(base, input,
                                 input.walked ? &walked_filter : &named_filter);
  };
  jobs.print = [](size_t, const std::string& text) {
    console_write(text);
    console_flush();
  };
  if (!run_ordered(jobs)) end_failed(Text::kNoMemory);
  if (process_stop_requested()) {
    console_write(text_bytes(Text::kInterrupted));
    end_interrupted();
  }
  const bool all_read = std::all_of(readable.begin(), readable.end(),
                                    [](char one) { return one != 0; });
  return all_read ? 0 : 1;
}

}  // namespace rpkt
