// Splitting DOS paths and swapping their extensions.
#include "formats/path.h"

#include <gtest/gtest.h>

#include <string>

namespace rpkt {
namespace {

struct SplitCase {
  std::string path;
  std::string drive;
  std::string directory;
  std::string base;
  std::string extension;
};

// "\x95\x5C" is one double-byte character (its second byte is 0x5C, the
// code of '\'); "\xB1" is a single-byte half-width katakana.
const SplitCase kSplitCases[] = {
    {"TAKE1.S44", "", "", "TAKE1", ".S44"},
    {"C:\\PCM.DIR\\TAKE1", "C:", "\\PCM.DIR\\", "TAKE1", ""},
    {"c:PCM/SUB\\TAKE1.s44", "c:", "PCM/SUB\\", "TAKE1", ".s44"},
    {"DIR.S44/NAME", "", "DIR.S44/", "NAME", ""},
    {"A.B.S44", "", "", "A.B", ".S44"},
    {"OUT.", "", "", "OUT", "."},
    {"SONG.wave", "", "", "SONG", ".wave"},
    {"  \tX.M22", "", "", "X", ".M22"},
    {".S44", "", "", "", ".S44"},
    {"C:", "C:", "", "", ""},
    {"1:X.PC8", "", "", "1:X", ".PC8"},
    {"LONGNAME123.S44", "", "", "LONGNAME123", ".S44"},
    {"\x95\x5C.PC8", "", "", "\x95\x5C", ".PC8"},
    {"DIR\\\x95\x5C\\A.P16", "", "DIR\\\x95\x5C\\", "A", ".P16"},
    {"\xE0\x5CX.P16", "", "", "\xE0\x5CX", ".P16"},
    {"\x9F\x5C.P16", "", "", "\x9F\x5C", ".P16"},
    {"\xFB\x5C.M44", "", "", "\xFB\x5C", ".M44"},
    {"\xB1\\X.S44", "", "\xB1\\", "X", ".S44"},
    // A lead byte at the very end has no second byte to swallow.
    {"X.S4\x95", "", "", "X", ".S4\x95"},
    // Valid UTF-8 is split by its bytes: a lead byte never hides a dot.
    {"テスト.S44", "", "", "テスト", ".S44"},
    {"あ.M22", "", "", "あ", ".M22"},
    {"日本語.WAV", "", "", "日本語", ".WAV"},
    {"音楽/録音.d/テイク.P16", "", "音楽/録音.d/", "テイク", ".P16"},
    {"/home/me/日本語/曲.S44", "", "/home/me/日本語/", "曲", ".S44"},
};

TEST(SplitPath, Parts) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.path);
    PathParts parts = split_path(c.path);
    EXPECT_EQ(parts.drive, c.drive);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.base, c.base);
    EXPECT_EQ(parts.extension, c.extension);
  }
}

TEST(SplitPath, LongComponentsAreKeptWhole) {
  const std::string directory = "C:" + std::string(100, 'd') + "\\";
  const std::string base(200, 'b');
  const std::string path = directory + base + ".S44";
  PathParts parts = split_path(path);
  EXPECT_EQ(parts.directory, directory.substr(2));
  EXPECT_EQ(parts.base, base);
  EXPECT_EQ(parts.extension, ".S44");
}

struct ReplaceCase {
  std::string path;
  std::string ext;
  std::string expected;
};

const ReplaceCase kReplaceCases[] = {
    {"TAKE1.S44", "", "TAKE1"},
    {"TAKE1.S44", "WAV", "TAKE1.WAV"},
    {"TAKE1", ".WAV", "TAKE1.WAV"},
    {"TAKE1", "", "TAKE1"},
    {"OUT.", "S44", "OUT.S44"},
    {"OUT.RAW", "S44", "OUT.S44"},
    {"A.B.S44", "WAV", "A.B.WAV"},
    {"C:\\PCM.DIR\\TAKE1", "WAV", "C:\\PCM.DIR\\TAKE1.WAV"},
    {"a/b.c/d.e.f", "M44", "a/b.c/d.e.M44"},
    {"C:X.PHL", "M22", "C:X.M22"},
    {"  X.PC8", "", "X"},
    {"LONGNAME123.S44", "WAV", "LONGNAME123.WAV"},
    {"SONG.wave", "M44", "SONG.M44"},
    {"\x95\x5C.PC8", "S44", "\x95\x5C.S44"},
    {"DIR\\\x95\x5C\\A.P16", "", "DIR\\\x95\x5C\\A"},
    {"日本語.WAV", "WAV", "日本語.WAV"},
    {"テスト.S44", "", "テスト"},
    {"/home/me/音楽/テスト.S44", "M22", "/home/me/音楽/テスト.M22"},
};

TEST(ReplaceExtension, Rebuilds) {
  for (const ReplaceCase& c : kReplaceCases) {
    SCOPED_TRACE(c.path + " <- " + c.ext);
    std::string path = c.path;
    replace_extension(path, c.ext);
    EXPECT_EQ(path, c.expected);
  }
}

// Cutting the folder or the base name would send the output elsewhere or
// make two inputs share one output.
TEST(ReplaceExtension, KeepsLongFolderAndBaseWhole) {
  const std::string stem = "D:" + std::string(90, 'd') + "/" +
                           std::string(70, 'e') + "\\" + std::string(120, 'b');
  std::string path = stem + ".PC8";
  replace_extension(path, "S44");
  EXPECT_EQ(path, stem + ".S44");
}

}  // namespace
}  // namespace rpkt
