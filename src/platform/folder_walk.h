// Walking a folder tree, and making the folders an output needs.
//
// walk_folder lists what lies under a folder depth first, the entries of
// each folder in name order (by their bytes; on Windows by their UTF-16
// characters, case ignored), a folder's own entries where its name sorts.
// Regular files, and links to them, are listed as files. A link to a
// folder (on Windows any reparse point that is a folder, a junction too)
// is listed as passed over and never followed, and so is anything else
// that holds no samples to read (a device, a FIFO, a socket), which a
// read could block on. A folder is entered once: one that is a parent of
// itself (a bind mount) is not entered again, so a walk always ends. The
// folder `skip` is never entered nor listed, however it is spelled. A
// folder that cannot be read is listed as unreadable, with nothing under
// it. Nothing here prints.
#ifndef RPKT_PLATFORM_FOLDER_WALK_H_
#define RPKT_PLATFORM_FOLDER_WALK_H_

#include <string>
#include <vector>

namespace rpkt {

enum class FolderEntryKind { kFile, kPassedOver, kUnreadable };

struct FolderEntry {
  FolderEntryKind kind;
  // The root joined with the entry's path inside it, by the host's
  // separator (file_name_in_folder).
  std::string path;
  // The folder that holds it, relative to the root: empty at the top,
  // else its names joined by the host's separator, with none at the end.
  std::string folder;
};

// `skip` may name nothing that exists; then nothing is skipped.
std::vector<FolderEntry> walk_folder(const std::string& root,
                                     const std::string& skip);

// Makes the folder `path` and each missing folder above it; true when
// `path` is a folder then.
bool make_folders(const std::string& path);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_FOLDER_WALK_H_
