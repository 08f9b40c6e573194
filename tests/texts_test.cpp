// Every Japanese text, decoded from its Shift-JIS bytes with the host's
// converter and compared with the text as it should read, which is also
// its UTF-8 entry; and every text's English entry.
#include "common/texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <string>

#include "support/run_binary.h"

namespace rpkt {
namespace {

struct Expected {
  Text id;
  const char* utf8;
};

const Expected kExpected[] = {
    {Text::kNoMemory, "メモリが取れませんでした\n"},
    {Text::kTooManyNames, "ファイル名が多すぎます\n"},
    {Text::kInputOpen, "入力ファイルを開けません\n"},
    {Text::kOutputOpen, "出力ファイルを開けません\n"},
    {Text::kOutputExtension, "出力ファイルの拡張子判別でエラーです\n"},
    {Text::kInputExtension, "入力ファイルの拡張子がないか、対応してません\n"},
    {Text::kWavHeader, "WAVふぁいるのヘッダー読み込み失敗\n"},
    {Text::kWavRate, "WAVのサンプリングレートが対応外です\n"},
    {Text::kWavFormat, "WAVのデータ形式が対応外です\n"},
    {Text::kOutputWrite, "出力ファイルに書き込めません\n"},
    {Text::kInputRead, "入力ファイルを読み込めません\n"},
    {Text::kSameFile, "入力と出力が同じファイルです\n"},
    {Text::kInterrupted, "変換を中断しました\n"},
    {Text::kInputReportTitle, "入力ＰＣＭ"},
    {Text::kOutputReportTitle, "出力ＰＣＭ"},
    {Text::kSignUnsigned, "符号無し"},
    {Text::kSignSigned, "符号付き"},
    {Text::kNoBandLimited, "高品質変換はこのビルドにありません\n"},
    {Text::kFlacHeader, "FLACファイルのヘッダー読み込み失敗\n"},
    {Text::kFlacFormat, "FLACのデータ形式が対応外です\n"},
    {Text::kFlacRate, "FLACのサンプリングレートが対応外です\n"},
    {Text::kFlacNotBuilt, "このビルドはFLACに対応していません\n"},
    {Text::kUnknownOption, "不明なオプションです\n"},
    {Text::kOutputExists, "出力ファイルが既に存在します\n"},
    {Text::kRateRange, "サンプリングレートが対応外です\n"},
    {Text::kAiffHeader, "AIFFファイルのヘッダー読み込み失敗\n"},
    {Text::kAiffFormat, "AIFFのデータ形式が対応外です\n"},
    {Text::kAiffRate, "AIFFのサンプリングレートが対応外です\n"},
    // Too long to write twice: its Shift-JIS bytes must read as its UTF-8.
    {Text::kHelp, nullptr},
    {Text::kWavDataShort, "WAVファイルのデータが途中で終わっています\n"},
};

// Decodes Shift-JIS bytes to UTF-8; a byte sequence the converter rejects
// comes back as a note that says so.
std::string utf8_from_sjis(const std::string& sjis) {
  try {
    return rpkt_test::recode(sjis, "SHIFT_JIS", "UTF-8");
  } catch (const std::exception& e) {
    return std::string("<") + e.what() + ">";
  }
}

TEST(Texts, EveryEntryDecodesToItsText) {
  for (int i = 0; i < static_cast<int>(Text::kCount); ++i) {
    const Text id = static_cast<Text>(i);
    SCOPED_TRACE(i);
    const Expected* want = nullptr;
    for (const Expected& e : kExpected)
      if (e.id == id) want = &e;
    ASSERT_NE(want, nullptr) << "no expected text for this id";
    const std::string utf8 = text_bytes(id, TextForm::kUtf8);
    // A missing or misplaced entry decodes to some other text.
    EXPECT_EQ(utf8_from_sjis(text_bytes(id, TextForm::kShiftJis)),
              want->utf8 != nullptr ? want->utf8 : utf8);
    // The UTF-8 text that a terminal gets says the same.
    if (want->utf8 != nullptr) {
      EXPECT_EQ(utf8, want->utf8);
    }
  }
}

// Printable ASCII in lines, ended where the Japanese text is ended: a
// terminal that reads English gets every text, shaped as the others.
TEST(Texts, EveryEntryHasItsEnglishText) {
  for (int i = 0; i < static_cast<int>(Text::kCount); ++i) {
    const Text id = static_cast<Text>(i);
    SCOPED_TRACE(i);
    const std::string english = text_bytes(id, TextForm::kEnglish);
    ASSERT_FALSE(english.empty()) << "no English text for this id";
    const std::string japanese = text_bytes(id, TextForm::kUtf8);
    EXPECT_EQ(english.back() == '\n', japanese.back() == '\n');
    for (const char c : english)
      EXPECT_TRUE((c >= ' ' && c <= '~') || c == '\n') << english;
  }
}

}  // namespace
}  // namespace rpkt
