/*
 * Lists the tree below a folder as one flat vector, depth first, and creates chains of folders.
 * walk_folder turns the root and the folder to skip into identities, then walk calls itself for
 * each subfolder, and both append to one shared Walk. Folders are compared by volume and index
 * instead of by path, so another spelling of the same folder is still recognised. A folder that
 * can't be read becomes an entry, and the walk goes on.
 */
#include "platform/folder_walk.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <tuple>

#include "platform/file.h"
#include "platform/win32/wide_names.h"

namespace rpkt {
namespace {

// A folder's volume and index, as GetFileInformationByHandle gives them.
using Identity = std::tuple<DWORD, DWORD, DWORD>;

bool identity_of(const std::string& path, Identity& identity) {
  // Access 0 is enough to query attributes, and FILE_FLAG_BACKUP_SEMANTICS is what lets
  // CreateFileW open a folder. Links are followed here, so a root that is a link gets its target's
  // identity.
  const HANDLE handle = ::CreateFileW(
      wide_file_name(path.c_str()).c_str(), 0,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  // A plain file opens as well, so the attribute decides; a root that names a file therefore ends
  // up as kUnreadable.
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return false;
  identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh,
              info.nFileIndexLow};
  return true;
}

struct Walk {
  bool has_skip = false;
  // Holds a value only while has_skip is true.
  Identity skip;
  // The chain of folders from the root to the one being read, not every folder seen.
  std::vector<Identity> parents;
  std::vector<FolderEntry> entries;
};

struct Found {
  std::wstring name;
  DWORD attributes;
};

bool read_names(const std::string& path, std::vector<Found>& found) {
  const std::wstring pattern =
      wide_file_name(file_name_in_folder(path, "*").c_str());
  WIN32_FIND_DATAW data;
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..")
      found.push_back({name, data.dwFileAttributes});
  } while (::FindNextFileW(search, &data));
  ::FindClose(search);
  // Sorting ignores case and makes the order independent of how the file system lists names.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return ::_wcsicmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  return true;
}

// The root's relative path is empty, so "a" stays "a" without a leading separator, and "b" inside
// it gives "a\b".
std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "\\" + name;
}

void walk(Walk& state, const std::string& path, const std::string& relative,
          const Identity& identity) {
  std::vector<Found> found;
  if (!read_names(path, found)) {
    // Returning before the push keeps `parents` balanced with the pop at the end.
    state.entries.push_back({FolderEntryKind::kUnreadable, path, relative});
    return;
  }
  state.parents.push_back(identity);
  for (const Found& entry : found) {
    const std::string name = utf8_from_wide(entry.name);
    const std::string entry_path = file_name_in_folder(path, name);
    const bool folder = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool reparse = (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // Folders that are reparse points, such as junctions, are not entered; they drop through to
    // the kPassedOver entry below.
    if (folder && !reparse) {
      Identity inner;
      if (!identity_of(entry_path, inner)) {
        state.entries.push_back(
            {FolderEntryKind::kUnreadable, entry_path, relative});
        continue;
      }
      if (state.has_skip && inner == state.skip) continue;
      // A folder that is its own ancestor would recurse without end, so it is dropped without an
      // entry.
      if (std::find(state.parents.begin(), state.parents.end(), inner) !=
          state.parents.end())
        continue;
      walk(state, entry_path, joined(relative, name), inner);
      continue;
    }
    const bool file =
        !folder && (entry.attributes & FILE_ATTRIBUTE_DEVICE) == 0;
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
  state.has_skip = identity_of(skip, state.skip);
  Identity identity;
  if (!identity_of(root, identity)) {
    state.entries.push_back({FolderEntryKind::kUnreadable, root, ""});
    return state.entries;
  }
  if (!(state.has_skip && identity == state.skip))
    walk(state, root, "", identity);
  return state.entries;
}

bool make_folders(const std::string& path) {
  // For "a\b\c" the loop makes "a" and "a\b", and the call after it the whole. The search starts
  // at index 1 so that a leading separator doesn't yield an empty name.
  if (file_name_is_folder(path.c_str())) return true;
  // Each name up to a separator, then the whole; a drive or a server's
  // share fails to be made and is passed.
  for (size_t at = path.find_first_of("\\/", 1); at != std::string::npos;
       at = path.find_first_of("\\/", at + 1))
    ::CreateDirectoryW(wide_file_name(path.substr(0, at).c_str()).c_str(),
                       nullptr);
  ::CreateDirectoryW(wide_file_name(path.c_str()).c_str(), nullptr);
  // The final state decides, since CreateDirectoryW also fails for folders that already exist.
  return file_name_is_folder(path.c_str());
}

}  // namespace rpkt
