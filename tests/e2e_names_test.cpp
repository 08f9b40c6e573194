// Output names that rpkt makes, through the built binary: a derived name
// and a typed name whose extension was replaced never replace what is
// there, unless "--force" is given; a name typed whole is replaced. Every
// entry of the folder is compared before and after each run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/e2e_samples.h"
#include "support/run_binary.h"

namespace rpkt_test {
namespace {

namespace fs = std::filesystem;

// Every entry below `root`: a file by its bytes, a link by its target, a
// folder as such.
std::map<std::string, std::string> snapshot(const std::string& root) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(root);
       it != fs::recursive_directory_iterator(); ++it) {
    const std::string key = fs::relative(it->path(), root).string();
    if (it->is_symlink())
      entries[key] = "link to " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      entries[key] = "folder";
    else
      entries[key] = read_file(it->path().string());
  }
  return entries;
}

const Side kS44{16, true, 44100, false};
const std::string kSamples = "\1\2\3\4";  // one stereo frame

// What a case puts beside A.PHL: a file ("name", bytes), a folder ("name/")
// or a symbolic link ("name", "-> target").
using Neighbour = std::pair<std::string, std::string>;

void make(const TempDir& dir, const std::vector<Neighbour>& neighbours) {
  write_file(dir.file("A.PHL"), kSamples);
  for (const auto& [name, what] : neighbours) {
    fs::create_directories(fs::path(dir.file(name)).parent_path());
    if (name.back() == '/')
      fs::create_directory(dir.file(name));
    else if (what.rfind("-> ", 0) == 0)
      fs::create_symlink(what.substr(3), dir.file(name));
    else
      write_file(dir.file(name), what);
  }
}

TEST(E2eNames, MadeNamesNeverReplaceWhatIsThere) {
  const std::string in = report(true, "A.PHL", kS44);
  const std::string exists = in + sjis("出力ファイルが既に存在します\n");
  struct Case {
    const char* label;
    std::vector<Neighbour> neighbours;
    std::vector<std::string> args;
    const char* output;  // replaced by the samples; none: a refusal
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"derived name, a file", {{"A.S44", "kept"}}, {"A.PHL"}, nullptr},
      {"derived name, a folder", {{"A.S44/", ""}}, {"A.PHL"}, nullptr},
      {"derived name, a link to nowhere", {{"A.S44", "-> gone.S44"}}, {"A.PHL"}, nullptr},
      {"replaced extension", {{"OUT.S44", "kept"}}, {"A.PHL", "OUT.raw"}, nullptr},
      {"added extension", {{"OUT.S44", "kept"}}, {"A.PHL", "OUT"}, nullptr},
      {"typed whole", {{"OUT.S44", "kept"}}, {"A.PHL", "OUT.S44"}, "OUT.S44"},
      {"forced, before the names", {{"A.S44", "kept"}}, {"--force", "A.PHL"}, "A.S44"},
      {"forced, after them", {{"OUT.S44", "kept"}}, {"A.PHL", "OUT.raw", "--force"}, "OUT.S44"},
      {"forced through a link", {{"A.S44", "-> B.S44"}, {"B.S44", "kept"}}, {"A.PHL", "--force"}, "B.S44"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    make(dir, c.neighbours);
    auto want = snapshot(dir.path());
    RunResult r = run_rpkt(c.args, dir.path());
    if (c.output) {
      want[c.output] = kSamples;
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out.substr(0, in.size()), in);
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, exists);
    }
    EXPECT_EQ(snapshot(dir.path()), want);
  }
}

// Converting a take and then its WAV file back, with the one-name form
// each time: the second run would derive the take's own name.
TEST(E2eNames, ConvertingBackKeepsTheOriginal) {
  TempDir dir;
  const std::string take = be16({1000, -1000, 2000, -2000});
  write_file(dir.file("SONG.S44"), take);
  ASSERT_EQ(run_rpkt({"SONG.S44"}, dir.path()).status, 0);
  RunResult r = run_rpkt({"-v128", "SONG.WAV"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, report(true, "SONG.WAV", kS44) +
                       sjis("出力ファイルが既に存在します\n"));
  EXPECT_EQ(read_file(dir.file("SONG.S44")), take);
}

}  // namespace
}  // namespace rpkt_test
