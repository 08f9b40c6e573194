// The folder walk on a real tree: the order of its entries, what is passed
// over, a link to a folder and a link loop that are never followed, the
// folder it must skip wherever it lies, and the folders made for an output.
#include "platform/folder_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace rpkt {
namespace {

using rpkt_test::TempDir;
using rpkt_test::write_file;

// Each entry as "kind:folder|path inside the root".
std::vector<std::string> listed(const std::string& root,
                                const std::string& skip) {
  std::vector<std::string> out;
  for (const FolderEntry& entry : walk_folder(root, skip)) {
    const char kind = entry.kind == FolderEntryKind::kFile         ? 'f'
                      : entry.kind == FolderEntryKind::kPassedOver ? 'p'
                                                                   : 'u';
    out.push_back(std::string(1, kind) + ":" + entry.folder + "|" +
                  entry.path.substr(root.size() + 1));
  }
  return out;
}

class FolderWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"in", "in/B sub", "in/a", "in/a/deep", "in/out"})
      ::mkdir(dir_.file(folder).c_str(), 0777);
    for (const char* file : {"in/z.S44", "in/-x.", "in/B sub/c.wav",
                             "in/a/deep/d.flac", "in/out/made.WAV", "in/A1"})
      write_file(dir_.file(file), "x");
    ::symlink("..", dir_.file("in/a/deep/loop").c_str());
    ::symlink("../z.S44", dir_.file("in/a/to-file").c_str());
    ::symlink("nowhere", dir_.file("in/a/dangling").c_str());
    ::mkfifo(dir_.file("in/fifo").c_str(), 0666);
  }
  TempDir dir_;
};

TEST_F(FolderWalk, ListsInNameOrderAndNeverFollowsAFolderLink) {
  const std::vector<std::string> expected = {
      "f:|-x.",
      "f:|A1",
      "f:B sub|B sub/c.wav",
      "f:a|a/dangling",
      "f:a/deep|a/deep/d.flac",
      "p:a/deep|a/deep/loop",
      "f:a|a/to-file",
      "p:|fifo",
      "f:|z.S44",
  };
  EXPECT_EQ(listed(dir_.file("in"), dir_.file("in/out")), expected);
}

TEST_F(FolderWalk, SkipsTheOutputFolderHoweverItIsSpelled) {
  const std::vector<std::string> all = listed(dir_.file("in"), "");
  EXPECT_NE(std::find(all.begin(), all.end(), "f:out|out/made.WAV"), all.end());
  for (const char* skip : {"in/out", "in/a/../out/", "in/./out"}) {
    const std::vector<std::string> walked =
        listed(dir_.file("in"), dir_.file(skip));
    EXPECT_EQ(walked.size(), all.size() - 1) << skip;
  }
  // The root itself skipped: nothing at all.
  EXPECT_TRUE(walk_folder(dir_.file("in"), dir_.file("in")).empty());
}

TEST_F(FolderWalk, AnUnreadableRootIsOneEntry) {
  const std::vector<FolderEntry> walked =
      walk_folder(dir_.file("in/z.S44"), "");
  ASSERT_EQ(walked.size(), 1u);
  EXPECT_EQ(walked[0].kind, FolderEntryKind::kUnreadable);
}

TEST_F(FolderWalk, MakesEveryMissingFolder) {
  EXPECT_TRUE(make_folders(dir_.file("made/a b/c")));
  struct stat status;
  EXPECT_EQ(::stat(dir_.file("made/a b/c").c_str(), &status), 0);
  EXPECT_TRUE(make_folders(dir_.file("made/a b/c")));
  EXPECT_FALSE(make_folders(dir_.file("in/z.S44/below")));
}

}  // namespace
}  // namespace rpkt
