/*
 * Lists a folder tree by recursion and creates a folder path one level at a time. walk_folder
 * turns the skip folder and the root into device and inode pairs, then passes one Walk down the
 * recursion, which gathers the entries and holds the chain of folders now open. Folders are
 * compared by that pair, so two spellings of one path count as the same folder.
 */
#include "platform/folder_walk.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/file.h"

namespace rpkt {
namespace {

using Identity = std::pair<dev_t, ino_t>;

struct Walk {
  bool has_skip = false;
  Identity skip;
  // Holds the current chain alone, since walk pops each folder when its loop ends. A folder
  // reached by two separate branches is thus entered in both.
  std::vector<Identity> parents;  // the folders being walked, outermost first
  std::vector<FolderEntry> entries;
};

// The names in `path`, sorted; false when it cannot be read.
bool read_names(const std::string& path, std::vector<std::string>& names) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return false;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(folder);
  // readdir promises no order. Comparing bytes puts "B" before "a".
  std::sort(names.begin(), names.end());
  return true;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

void walk(Walk& state, const std::string& path, const std::string& relative,
          Identity identity) {
  std::vector<std::string> names;
  if (!read_names(path, names)) {
    state.entries.push_back({FolderEntryKind::kUnreadable, path, relative});
    return;
  }
  // Pushed only once the names are read, so the early return above has nothing to pop.
  state.parents.push_back(identity);
  for (const std::string& name : names) {
    const std::string entry_path = file_name_in_folder(path, name);
    struct stat status;
    if (::lstat(entry_path.c_str(), &status) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      const Identity inner{status.st_dev, status.st_ino};
      if (state.has_skip && inner == state.skip) continue;
      if (std::find(state.parents.begin(), state.parents.end(), inner) !=
          state.parents.end())
        continue;
      walk(state, entry_path, joined(relative, name), inner);
      continue;
    }
    // A link is listed as what it points to, but a folder is not entered.
    const bool link = S_ISLNK(status.st_mode);
    // On success stat replaces the link's own status with its target's, which the S_ISREG test
    // below reads. A link whose target cannot be reached still counts as a file.
    if (link && ::stat(entry_path.c_str(), &status) != 0) {
      state.entries.push_back({FolderEntryKind::kFile, entry_path, relative});
      continue;
    }
    const bool file = S_ISREG(status.st_mode);
    state.entries.push_back(
        {file ? FolderEntryKind::kFile : FolderEntryKind::kPassedOver,
         entry_path, relative});
  }
  state.parents.pop_back();
}

}  // namespace

std::vector<FolderEntry> walk_folder(const std::string& root,
                                     const std::string& skip) {
  Walk state;
  struct stat status;
  if (::stat(skip.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    state.has_skip = true;
    state.skip = {status.st_dev, status.st_ino};
  }
  // stat follows links, so a root that is itself a link to a folder is walked, unlike a link met
  // inside the tree.
  if (::stat(root.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    state.entries.push_back({FolderEntryKind::kUnreadable, root, ""});
    return state.entries;
  }
  const Identity identity{status.st_dev, status.st_ino};
  if (!(state.has_skip && identity == state.skip))
    walk(state, root, "", identity);
  return state.entries;
}

bool make_folders(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
  // Each name up to a separator, then the whole.
  for (size_t at = path.find('/', 1); at != std::string::npos;
       at = path.find('/', at + 1)) {
    // The search starts at 1 so that a leading '/' gives no empty name: "/a/b" makes "/a" here and
    // "/a/b" after the loop.
    const std::string above = path.substr(0, at);
    if (::mkdir(above.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
  // EEXIST may also stand for something that is no folder, so the result rests on this last look.
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace rpkt
