/*
 * Turns the parsed command line into the ordered jobs of a batch. An input is one job as it
 * stands, unless it is a folder to be walked; then each entry the walk reports is a job, less
 * those passed over, which are only counted.
 */
#include "driver/batch_plan.h"

#include "platform/file.h"
#include "platform/folder_walk.h"

namespace rpkt {
namespace {

// `folder` as a name that ends with a separator, or empty for none.
std::string as_folder(const std::string& folder) {
  if (folder.empty() || file_name_ends_in_separator(folder)) return folder;
  return file_name_in_folder(folder, "");
}

void plan_walk(const CommandLine& line, const std::string& root,
               BatchPlan& plan) {
  for (FolderEntry& entry : walk_folder(root, line.folder)) {
    if (entry.kind == FolderEntryKind::kPassedOver) {
      ++plan.passed_over;
      continue;
    }
    std::string folder;
    if (!line.folder.empty())
      folder = as_folder(entry.folder.empty()
                             ? line.folder
                             : file_name_in_folder(line.folder, entry.folder));
    // Only a plain file counts as walked; an entry of another kind gets false, so that the walk's
    // filter is not applied to it.
    plan.jobs.push_back({std::move(entry.path), std::move(folder),
                         entry.kind == FolderEntryKind::kFile});
  }
}

}  // namespace

BatchPlan plan_batch(const CommandLine& line) {
  BatchPlan plan;
  for (const std::string& input : line.inputs) {
    if (line.recursive && file_name_is_folder(input.c_str()))
      plan_walk(line, input, plan);
    else
      plan.jobs.push_back({input, as_folder(line.folder), false});
  }
  return plan;
}

}  // namespace rpkt
