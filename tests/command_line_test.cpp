// Splitting a Windows command line into its arguments.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace rpkt {
namespace {

struct SplitCase {
  const wchar_t* line;
  std::vector<std::wstring> args;
};

const SplitCase kSplitCases[] = {
    {L"rpkt.exe", {L"rpkt.exe"}},
    {L"rpkt.exe  a\t b  ", {L"rpkt.exe", L"a", L"b"}},
    // The program's name: quotes group, backslashes are themselves.
    {L"\"C:\\Program Files\\rpkt\\\" x", {L"C:\\Program Files\\rpkt\\", L"x"}},
    {L"rpkt \"a b\" c", {L"rpkt", L"a b", L"c"}},
    {L"rpkt a\"b c\"d", {L"rpkt", L"ab cd"}},
    {L"rpkt \"\" x", {L"rpkt", L"", L"x"}},
    // Backslashes before no quote are themselves.
    {L"rpkt C:\\a\\\\b\\", {L"rpkt", L"C:\\a\\\\b\\"}},
    {L"rpkt \"C:\\a b\\", {L"rpkt", L"C:\\a b\\"}},
    // Before a quote: 2n give n and the quote groups, 2n+1 give n and a
    // quote.
    {L"rpkt a\\\\\"b c\"", {L"rpkt", L"a\\b c"}},
    {L"rpkt a\\\"b", {L"rpkt", L"a\"b"}},
    {L"rpkt a\\\\\\\"b", {L"rpkt", L"a\\\"b"}},
    {L"rpkt \"a\\\"b\"", {L"rpkt", L"a\"b"}},
    {L"rpkt a\\\" b", {L"rpkt", L"a\"", L"b"}},
    {L"rpkt \"C:\\out\\\\\" x", {L"rpkt", L"C:\\out\\", L"x"}},
    // Two quotes inside a quoted part are one.
    {L"rpkt \"a\"\"b\" c", {L"rpkt", L"a\"b", L"c"}},
    {L"rpkt \"a\"\" b\"", {L"rpkt", L"a\" b"}},
    // A quoted part that ends in \" before a blank or the end: a backslash
    // and the closing quote.
    {L"rpkt.exe CHORD.M22 \"C:\\out dir\\\"",
     {L"rpkt.exe", L"CHORD.M22", L"C:\\out dir\\"}},
    {L"rpkt \"C:\\in\\\" \"C:\\out\\\"", {L"rpkt", L"C:\\in\\", L"C:\\out\\"}},
    {L"rpkt \"D:\\\"\tx", {L"rpkt", L"D:\\", L"x"}},
    {L"rpkt \"a \\\\\\\" b", {L"rpkt", L"a \\\\", L"b"}},
};

TEST(CommandLine, SplitsAsTheRuntimeDoesButForAClosingBackslash) {
  for (const SplitCase& c : kSplitCases) {
    EXPECT_EQ(split_command_line(c.line), c.args)
        << std::string(c.line, c.line + std::wcslen(c.line));
  }
}

}  // namespace
}  // namespace rpkt
