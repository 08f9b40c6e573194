// Absolute paths through the built binary: an argument that starts with '/'
// is a file name once it holds a further '/' or a '.', and the short '/'
// runs stay options. UTF-8 names in every place a name can take.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e_samples.h"
#include "support/run_binary.h"

namespace rpkt_test {
namespace {

namespace fs = std::filesystem;

// "@" at the start of a text stands for the test folder's absolute path, so
// "@/in/A.PHL" is an absolute name.
std::string expand(const std::string& text, const TempDir& dir) {
  return text.rfind('@', 0) == 0 ? dir.path() + text.substr(1) : text;
}

struct NameCase {
  const char* label;
  std::vector<std::string> args;
  const char* input;  // written with 4 bytes, relative to the folder
  const char* in_shown;
  Side in;
  const char* out_shown;  // also the file that must exist
  Side out;
};

void check_names(const std::vector<NameCase>& cases) {
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    fs::create_directories(dir.file("in.d"));
    fs::create_directories(fs::path(dir.file(c.input)).parent_path());
    write_file(dir.file(c.input), "\1\2\3\4");
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(expand(arg, dir));
    RunResult r = run_rpkt(args, dir.path());
    EXPECT_EQ(r.status, 0);
    const std::string out_name = expand(c.out_shown, dir);
    EXPECT_EQ(r.out.substr(0, r.out.find('*')),
              report(true, expand(c.in_shown, dir), c.in) +
                  report(false, out_name, c.out));
    EXPECT_TRUE(fs::is_regular_file(fs::path(dir.path()) / out_name));
  }
}

const Side kS44{16, true, 44100, false};

TEST(E2ePaths, AbsoluteNamesConvertLikeRelativeOnes) {
  const Side m22{16, false, 22050, false};
  const Side s22{16, true, 22050, false};
  const Side s44 = kS44;
  // clang-format off
  check_names({
      {"absolute input", {"@/in/A.PHL", "B.P16"}, "in/A.PHL", "@/in/A.PHL", s44, "B.P16", s44},
      {"absolute output", {"in/A.PHL", "@/B.P16"}, "in/A.PHL", "in/A.PHL", s44, "@/B.P16", s44},
      {"both absolute", {"@/in/A.PHL", "@/in/B"}, "in/A.PHL", "@/in/A.PHL", s44, "@/in/B.S44", s44},
      {"derived from an absolute name", {"@/in/A.PHL"}, "in/A.PHL", "@/in/A.PHL", s44, "@/in/A.S44", s44},
      {"dotted folder", {"@/in.d/A.PHL", "@/in.d/B"}, "in.d/A.PHL", "@/in.d/A.PHL", s44, "@/in.d/B.S44", s44},
      {"'/' runs stay options", {"/m", "/f4", "@/in/A.PHL", "/s", "@/B.P16"}, "in/A.PHL", "@/in/A.PHL", m22, "@/B.P16", s22},
      {"'-' run holding a slash", {"-m/f4", "@/in/A.PHL", "@/B.P16"}, "in/A.PHL", "@/in/A.PHL", m22, "@/B.P16", m22},
  });
  // clang-format on
}

// UTF-8 names are split by their bytes: the last byte of "ト" is a
// Shift-JIS lead byte, which would swallow the dot after it.
TEST(E2ePaths, Utf8NamesKeepTheirExtensions) {
  const Side s44 = kS44;
  // clang-format off
  check_names({
      {"input and derived output", {"テスト.PHL"}, "テスト.PHL", "テスト.PHL", s44, "テスト.S44", s44},
      {"output with a known extension", {"A.PHL", "日本語テスト.WAV"}, "A.PHL", "A.PHL", s44, "日本語テスト.WAV", s44},
      {"output with an unknown one", {"A.PHL", "出力テスト.raw"}, "A.PHL", "A.PHL", s44, "出力テスト.S44", s44},
      {"folder", {"音楽/テスト.PHL", "音楽/ソト"}, "音楽/テスト.PHL", "音楽/テスト.PHL", s44, "音楽/ソト.S44", s44},
      {"absolute path", {"@/音楽/テスト.PHL"}, "音楽/テスト.PHL", "@/音楽/テスト.PHL", s44, "@/音楽/テスト.S44", s44},
  });
  // clang-format on
}

// Failures name the file's fault, never the usage text: a missing absolute
// input cannot be opened, and a dot in a folder is no extension.
TEST(E2ePaths, AbsoluteNamesFailAsNames) {
  const std::vector<std::pair<std::string, const char*>> cases = {
      {"@/none/take.S44", "入力ファイルを開けません\n"},
      {"/home/nobody-here/take.S44", "入力ファイルを開けません\n"},
      {"@/in.d/A", "入力ファイルの拡張子がないか、対応してません\n"},
  };
  for (const auto& [arg, message] : cases) {
    SCOPED_TRACE(arg);
    TempDir dir;
    fs::create_directories(dir.file("in.d"));
    write_file(dir.file("in.d/A"), "\1\2\3\4");
    RunResult r = run_rpkt({expand(arg, dir), "out.WAV"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, sjis(message));
    EXPECT_FALSE(file_exists(dir.file("out.WAV")));
  }
}

}  // namespace
}  // namespace rpkt_test
