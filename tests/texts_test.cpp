// Every Japanese text, decoded from its Shift-JIS bytes with the host's
// converter and compared with the text as it should read, which is also
// its UTF-8 entry; every text's English entry; and every text's subject,
// the name its failure gives.
#include "common/texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <string>

#include "common/failure_detail.h"
#include "driver/failure_text.h"
#include "support/run_binary.h"

namespace rpkt {
namespace {

struct Expected {
  Text id;
  // What the failure names: every text has one, or names nothing
  // knowingly (no memory, a build without a part, the report's words).
  TextSubject subject;
  const char* utf8;
};

using S = TextSubject;

const Expected kExpected[] = {
    {Text::kNoMemory, S::kNone, "メモリが取れませんでした\n"},
    {Text::kTooManyNames, S::kArgument, "ファイル名が多すぎます\n"},
    {Text::kInputOpen, S::kInputReason, "入力ファイルを開けません\n"},
    {Text::kOutputOpen, S::kOutputReason, "出力ファイルを開けません\n"},
    {Text::kOutputExtension, S::kOutput,
     "出力ファイルの拡張子判別でエラーです\n"},
    {Text::kInputExtension, S::kInput,
     "入力ファイルの拡張子がないか、対応してません\n"},
    {Text::kWavHeader, S::kInput, "WAVふぁいるのヘッダー読み込み失敗\n"},
    {Text::kWavRate, S::kInput, "WAVのサンプリングレートが対応外です\n"},
    {Text::kWavFormat, S::kInput, "WAVのデータ形式が対応外です\n"},
    {Text::kOutputWrite, S::kOutputReason, "出力ファイルに書き込めません\n"},
    {Text::kInputRead, S::kInputReason, "入力ファイルを読み込めません\n"},
    {Text::kSameFile, S::kOutput, "入力と出力が同じファイルです\n"},
    {Text::kInterrupted, S::kNone, "変換を中断しました\n"},
    {Text::kInputReportTitle, S::kNone, "入力ＰＣＭ"},
    {Text::kOutputReportTitle, S::kNone, "出力ＰＣＭ"},
    {Text::kSignUnsigned, S::kNone, "符号無し"},
    {Text::kSignSigned, S::kNone, "符号付き"},
    {Text::kNoBandLimited, S::kNone, "高品質変換はこのビルドにありません\n"},
    {Text::kFlacHeader, S::kInput, "FLACファイルのヘッダー読み込み失敗\n"},
    {Text::kFlacFormat, S::kInput, "FLACのデータ形式が対応外です\n"},
    {Text::kFlacRate, S::kInput, "FLACのサンプリングレートが対応外です\n"},
    {Text::kFlacNotBuilt, S::kNone, "このビルドはFLACに対応していません\n"},
    {Text::kUnknownOption, S::kArgument, "不明なオプションです\n"},
    {Text::kOutputExists, S::kOutput, "出力ファイルが既に存在します\n"},
    {Text::kRateRange, S::kArgument, "サンプリングレートが対応外です\n"},
    {Text::kAiffHeader, S::kInput, "AIFFファイルのヘッダー読み込み失敗\n"},
    {Text::kAiffFormat, S::kInput, "AIFFのデータ形式が対応外です\n"},
    {Text::kAiffRate, S::kInput, "AIFFのサンプリングレートが対応外です\n"},
    // Too long to write twice: its Shift-JIS bytes must read as its UTF-8.
    {Text::kHelp, S::kNone, nullptr},
    {Text::kWavDataShort, S::kInput,
     "WAVファイルのデータが途中で終わっています\n"},
    {Text::kAiffDataShort, S::kInput,
     "AIFFファイルのデータが途中で終わっています\n"},
    {Text::kInputHeader, S::kInputDetail,
     "入力ファイルのヘッダー読み込み失敗\n"},
    {Text::kInputNotFromStream, S::kInput,
     "この形式は標準入力から読めません\n"},
    {Text::kInputDataShort, S::kInput,
     "入力ファイルのデータが途中で終わっています\n"},
    {Text::kInputFormat, S::kInput, "入力ファイルのデータ形式が対応外です\n"},
    {Text::kInputRate, S::kInput,
     "入力ファイルのサンプリングレートが対応外です\n"},
    {Text::kFormatNotBuilt, S::kNone,
     "このビルドはこの形式に対応していません\n"},
    {Text::kBatchSummary, S::kNone,
     "変換 N件、スキップ N件、失敗 N件、対象外 N件\n"},
    {Text::kInfoFormat, S::kNone, "形式"},
    {Text::kInfoChannels, S::kNone, "チャンネル"},
    {Text::kInfoRate, S::kNone, "サンプリングレート"},
    {Text::kInfoFrames, S::kNone, "フレーム数"},
    {Text::kInfoDuration, S::kNone, "長さ"},
    {Text::kInfoTag, S::kNone, "タグ"},
    {Text::kInfoUnknown, S::kNone, "不明"},
    {Text::kInfoFinding, S::kNone, "所見"},
    {Text::kInfoBetter, S::kNone, "合う形式"},
    {Text::kInfoBits, S::kNone, "Nビット"},
    {Text::kInfoInteger, S::kNone, "整数"},
    {Text::kInfoFloat, S::kNone, "浮動小数点"},
    {Text::kInfoBitsIn, S::kNone, "（Nビット中）"},
    {Text::kInfoSeparator, S::kNone, "、"},
    {Text::kInfoLittleEndian, S::kNone, "リトルエンディアン"},
    {Text::kInfoBigEndian, S::kNone, "ビッグエンディアン"},
    {Text::kInfoHeaderless, S::kNone, "ヘッダーなし"},
    {Text::kInfoSignedBits, S::kNone, "Nビット符号付き"},
    {Text::kInfoUnsignedBits, S::kNone, "Nビット符号無し"},
    {Text::kInfoMono, S::kNone, "モノラル"},
    {Text::kInfoStereo, S::kNone, "ステレオ"},
    {Text::kFindingByteOrder, S::kNone, "バイト順"},
    {Text::kFindingSign, S::kNone, "符号"},
    {Text::kFindingWidth, S::kNone, "ビット数"},
    {Text::kFindingChannels, S::kNone, "チャンネル数"},
    {Text::kFindingDualMono, S::kNone, "両チャンネルが同じ"},
    {Text::kFindingSignature, S::kNone, "途中にヘッダー"},
    {Text::kFindingSilence, S::kNone, "無音"},
    {Text::kFindingClipping, S::kNone, "クリップ"},
    {Text::kChannels, S::kInput, "チャンネル数が対応外です\n"},
    {Text::kReportChannels, S::kNone, "ch"},
};

const Expected* expected_for(Text id) {
  for (const Expected& e : kExpected)
    if (e.id == id) return &e;
  return nullptr;
}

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
    const Expected* want = expected_for(id);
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

// A failure's text names its subject where failures are told in detail:
// a text added without a subject, or with another, fails here.
TEST(Texts, EveryEntryHasItsSubject) {
  for (int i = 0; i < static_cast<int>(Text::kCount); ++i) {
    const Text id = static_cast<Text>(i);
    SCOPED_TRACE(i);
    const Expected* want = expected_for(id);
    ASSERT_NE(want, nullptr) << "no expected subject for this id";
    EXPECT_EQ(text_subject(id), want->subject);
  }
}

// A reader's detail follows the input's name in its header failure alone,
// and never takes the system's reason.
TEST(Texts, HeaderFailureGivesTheReadersDetail) {
  set_text_form(TextForm::kEnglish);
  FailureSubjects subjects;
  subjects.note(FailureSubject::kInput, "take.w64");
  note_failure_detail("W64: File is empty");
  show_failure_details();
  EXPECT_EQ(failure_text(Text::kInputHeader, subjects),
            "reading the input file header failed: take.w64 (W64: File is "
            "empty)\n");
  EXPECT_EQ(failure_text(Text::kInputDataShort, subjects),
            "the input file's data ends part way: take.w64\n");
  set_text_form(TextForm::kShiftJis);
}

}  // namespace
}  // namespace rpkt
