// rpkt.exe's wildcards: which arguments are patterns, what a pattern
// matches, and the names that replace it on the command line.
#include "platform/wildcards.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "driver/wildcard_arguments.h"
#include "platform/command_line.h"

namespace rpkt {
namespace {

std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '#';
  return out;
}

TEST(Wildcards, APatternHasBareWildcardsInItsLastPartOnly) {
  const struct {
    const wchar_t* typed;
    bool pattern;
  } cases[] = {
      {L"*.S44", true},
      {L"take?.S44", true},
      {L"in\\sub/*", true},
      {L"C:*.S44", true},
      {L"\\\\?\\C:\\in\\*.S44", true},
      {L"\"C:\\My takes\"\\*.S44", true},
      {L"\"a b\"?.S44", true},
      {L"-*", true},  // a pattern by its text; driver tells names
      // Quoted, wholly or in part: a wildcard that stands for itself.
      {L"\"*.S44\"", false},
      {L"\"in\\*.S44\"", false},
      {L"a\"*\"b*", false},
      // No wildcard in the last part.
      {L"take.S44", false},
      {L"in*\\take.S44", false},
      {L"*\\", false},
      {L"\\\\?\\C:\\take.S44", false},
  };
  for (const auto& c : cases) {
    const std::vector<CommandArgument> args =
        split_command_arguments(std::wstring(L"rpkt ") + c.typed);
    ASSERT_EQ(args.size(), 2u) << narrow(c.typed);
    EXPECT_EQ(is_wildcard_pattern(args[1]), c.pattern) << narrow(c.typed);
  }
}

TEST(Wildcards, MatchTheWholeNameInEitherCase) {
  const struct {
    const wchar_t* name;
    const wchar_t* last_part;
    bool matches;
  } cases[] = {
      {L"take.S44", L"*.S44", true},
      {L"TAKE.s44", L"*.S44", true},
      {L"take1.S44", L"take?.S44", true},
      {L"abcabd", L"*abd", true},
      {L"a.b.c", L"*.*", true},
      {L"aXa", L"a*a*a", false},
      {L"aaa", L"a*a*a", true},
      {L"x", L"***", true},
      // What FindFirstFileW finds by its own rules, matched no more: a
      // name whose 8.3 alias matches, "*.*" without a dot, a '?' before
      // the dot that takes no character.
      {L"take.S44x", L"*.S44", false},
      {L"README", L"*.*", false},
      {L"take.S44", L"take?.S44", false},
      // The letters outside ASCII that have a case; others as they are.
      {L"\u00c9T\u00c9.S44", L"\u00e9t\u00e9.*", true},
      {L"\u0392\u03a3", L"\u03b2\u03c2", true},
      {L"\u0412\u041e\u0414\u0410\u0401", L"\u0432\u043e\u0434\u0430\u0451",
       true},
      {L"\uff34\uff21\uff2b\uff25", L"\uff54\uff41\uff4b\uff45", true},
      {L"\u9332\u97f3 \u4e09.S44", L"\u9332\u97f3*", true},
      {L"\u00df", L"SS", false},
      {L"\u00f7", L"\u00d7", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matches_wildcards(c.name, c.last_part), c.matches)
        << narrow(c.name) << " against " << narrow(c.last_part);
  }
}

TEST(Wildcards, NamesSortedCaseIgnoredAfterTheFolderPartAsTyped) {
  const std::vector<std::wstring> found = {
      L"b.s44",  L"..",         L"_x.S44", L"a.S44",  L".",    L"B.S44",
      L"c.S44x", L"\u00e9.S44", L"A.S44",  L"10.S44", L"9.S44"};
  EXPECT_EQ(wildcard_names(L"in/sub\\*.S44", found),
            (std::vector<std::wstring>{
                L"in/sub\\10.S44", L"in/sub\\9.S44", L"in/sub\\A.S44",
                L"in/sub\\a.S44", L"in/sub\\B.S44", L"in/sub\\b.s44",
                L"in/sub\\_x.S44", L"in/sub\\\u00e9.S44"}));
  EXPECT_EQ(wildcard_names(L"C:*", {L"x", L"..", L"."}),
            std::vector<std::wstring>{L"C:x"});
  EXPECT_EQ(wildcard_names(L"*.S44", {L"..", L"notes.txt"}),
            std::vector<std::wstring>{});
}

TEST(Wildcards, OnlyNamesAreExpandedAndStayNames) {
  const std::map<std::string, std::vector<std::string>> folder = {
      {"*.S44", {"-m.S44", "-.S44", "a.S44"}},
      {"-*", {"-m.S44"}},
      {"/?", {"/a"}},
      {"--f*", {"--force"}},
      {"r*", {"rpkt.exe"}},
  };
  std::vector<std::string> searched;
  const FindMatches find = [&](const std::string& pattern) {
    searched.push_back(pattern);
    const auto found = folder.find(pattern);
    return found == folder.end() ? std::vector<std::string>{} : found->second;
  };
  const std::vector<TypedArgument> typed = {
      {"r*", true},    {"-*", true},     {"/?", true},    {"--f*", true},
      {"*.S44", true}, {"*.S44", false}, {"NOPE*", true}, {"--", false},
      {"-*", true},    {"*.S44", true},
  };
  EXPECT_EQ(
      expand_wildcards(typed, find),
      (std::vector<std::string>{"r*", "-*", "/?", "--f*", ".\\-m.S44",
                                ".\\-.S44", "a.S44", "*.S44", "NOPE*", "--",
                                "-m.S44", "-m.S44", ".\\-.S44", "a.S44"}));
  EXPECT_EQ(searched,
            (std::vector<std::string>{"*.S44", "NOPE*", "-*", "*.S44"}));
}

}  // namespace
}  // namespace rpkt
