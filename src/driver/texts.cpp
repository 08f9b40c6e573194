// Every console text in one table: what it concerns as a failure, its
// Shift-JIS bytes, its UTF-8 text and its English text side by side. A test
// decodes every Shift-JIS entry with the host's converter and compares it with
// the UTF-8 one, so a wrong byte cannot hide here, and fails on an entry
// without its English text.
#include "common/texts.h"

#include <cstddef>
#include <string>

#include "platform/code_page.h"

namespace rpkt {
namespace {

// Supplies the program's messages, report labels and help in one of four encodings or languages.
// Callers name a text by its id; text_bytes finds the row in kTexts and hands back a pointer to
// the column for the wanted form. Three forms are stored in the row, while EUC-JP is converted
// from the Shift-JIS column once and kept. A form set through set_text_form is shared by the whole
// process and serves calls that name no form. text_subject reads the same rows to tell what a
// failure concerns, whatever the form.
struct TextEntry {
  // The key that lookups compare, so rows may stand in another order than the enum. Each row needs
  // an id of its own: the static_assert below compares only the number of rows with Text::kCount.
  // If two rows shared an id, text_bytes would answer from the first for the stored forms, while
  // the EUC-JP copy would keep the last one written. The id also indexes EucJpTexts::bytes, so its
  // value must stay below Text::kCount.
  Text id;
  // Given before the texts, so that no entry can leave it out.
  TextSubject subject;
  // Also the source of the EUC-JP form, so an edit here changes two outputs. A hex escape in C++
  // takes in as many hex digits as follow it, so a literal is closed and reopened where the next
  // character is one of 0-9, a-f or A-F: "\x81\x45" "AIFF" is split because of the A, while
  // "\x81\x45VOC" needs no split. A trail byte may be an ASCII value and may be written either
  // way: "\x83t" and "\x83\x74" are the same two bytes.
  const char* sjis;
  // Written as ordinary characters in a plain literal, so the compiler must both read the source
  // as UTF-8 and use UTF-8 for its execution character set; otherwise these bytes come out in
  // another encoding. It has to hold the same characters as the Shift-JIS column, down to the
  // full-width letters in 入力ＰＣＭ: typing ASCII letters in one column alone would make the two
  // disagree.
  const char* utf8;
  // Worded on its own, so length, line count and detail may differ from the Japanese: kChannels
  // adds advice that the other columns lack. Spaces and line ends belong to the text, as nothing
  // here adds them. Messages such as kInputOpen end in a newline and labels such as kInfoRate do
  // not. Some pieces, such as " integer", " float" and " in N", start with a space that their
  // Japanese counterparts do without, so trimming them would run words together.
  const char* english;
};

// The form used when a caller names none. It starts as Shift-JIS, so a text asked for before
// set_text_form is called comes out in that form. It is a plain variable with no lock or atomic
// access, so it has to be set before other threads start reading texts. The unnamed namespace
// keeps it private to this source file, which leaves set_text_form as the one place that changes
// it.
TextForm g_form = TextForm::kShiftJis;

// clang-format off
constexpr TextEntry kTexts[] = {
    {Text::kNoMemory, TextSubject::kNone,
     "\x83\x81\x83\x82\x83\x8a\x82\xaa\x8e\xe6\x82\xea\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\n",
     "メモリが取れませんでした\n",
     "no memory obtained\n"},
    {Text::kTooManyNames, TextSubject::kArgument,
     "\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xdc\x82\xb7\n",
     "ファイル名が多すぎます\n",
     "too many file names\n"},
    {Text::kInputOpen, TextSubject::kInputReason,
     "\x93\xfc\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\n",
     "入力ファイルを開けません\n",
     "cannot open the input file\n"},
    {Text::kOutputOpen, TextSubject::kOutputReason,
     "\x8f\x6f\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\n",
     "出力ファイルを開けません\n",
     "cannot open the output file\n"},
    {Text::kOutputExtension, TextSubject::kOutput,
     "\x8f\x6f\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x8a\x67\x92\xa3\x8e\x71\x94\xbb\x95\xca\x82\xc5\x83\x47\x83\x89\x81\x5b\x82\xc5\x82\xb7\n",
     "出力ファイルの拡張子判別でエラーです\n",
     "error determining the output extension\n"},
    {Text::kInputExtension, TextSubject::kInput,
     "\x93\xfc\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x8a\x67\x92\xa3\x8e\x71\x82\xaa\x82\xc8\x82\xa2\x82\xa9\x81\x41\x91\xce\x89\x9e\x82\xb5\x82\xc4\x82\xdc\x82\xb9\x82\xf1\n",
     "入力ファイルの拡張子がないか、対応してません\n",
     "the input file has no extension, or an unsupported one\n"},
    {Text::kWavHeader, TextSubject::kInput,
     "WAV\x82\xd3\x82\x9f\x82\xa2\x82\xe9\x82\xcc\x83\x77\x83\x62\x83\x5f\x81\x5b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x8e\xb8\x94\x73\n",
     "WAVふぁいるのヘッダー読み込み失敗\n",
     "reading the WAV file header failed\n"},
    {Text::kWavRate, TextSubject::kInput,
     "WAV\x82\xcc\x83\x54\x83\x93\x83\x76\x83\x8a\x83\x93\x83\x4f\x83\x8c\x81\x5b\x83\x67\x82\xaa\x91\xce\x89\x9e\x8a\x4f\x82\xc5\x82\xb7\n",
     "WAVのサンプリングレートが対応外です\n",
     "the WAV sampling rate is not supported\n"},
    {Text::kWavFormat, TextSubject::kInput,
     "WAV\x82\xcc\x83\x66\x81\x5b\x83\x5e\x8c\x60\x8e\xae\x82\xaa\x91\xce\x89\x9e\x8a\x4f\x82\xc5\x82\xb7\n",
     "WAVのデータ形式が対応外です\n",
     "the WAV data format is not supported\n"},
    {Text::kOutputWrite, TextSubject::kOutputReason,
     "\x8f\x6f\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1\n",
     "出力ファイルに書き込めません\n",
     "cannot write the output file\n"},
    {Text::kInputRead, TextSubject::kInputReason,
     "\x93\xfc\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1\n",
     "入力ファイルを読み込めません\n",
     "cannot read the input file\n"},
    {Text::kSameFile, TextSubject::kOutput,
     "\x93\xfc\x97\xcd\x82\xc6\x8f\x6f\x97\xcd\x82\xaa\x93\xaf\x82\xb6\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xb7\n",
     "入力と出力が同じファイルです\n",
     "the input and the output are the same file\n"},
    {Text::kInterrupted, TextSubject::kNone,
     "\x95\xcf\x8a\xb7\x82\xf0\x92\x86\x92\x66\x82\xb5\x82\xdc\x82\xb5\x82\xbd\n",
     "変換を中断しました\n",
     "the conversion was interrupted\n"},
    {Text::kInputReportTitle, TextSubject::kNone,
     "\x93\xfc\x97\xcd\x82\x6f\x82\x62\x82\x6c",
     "入力ＰＣＭ",
     "input PCM"},
    {Text::kOutputReportTitle, TextSubject::kNone,
     "\x8f\x6f\x97\xcd\x82\x6f\x82\x62\x82\x6c",
     "出力ＰＣＭ",
     "output PCM"},
    {Text::kSignUnsigned, TextSubject::kNone,
     "\x95\x84\x8d\x86\x96\xb3\x82\xb5",
     "符号無し",
     "unsigned"},
    {Text::kSignSigned, TextSubject::kNone,
     "\x95\x84\x8d\x86\x95\x74\x82\xab",
     "符号付き",
     "signed"},
    {Text::kNoBandLimited, TextSubject::kNone,
     "\x8d\x82\x95\x69\x8e\xbf\x95\xcf\x8a\xb7\x82\xcd\x82\xb1\x82\xcc\x83\x72\x83\x8b\x83\x68\x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n",
     "高品質変換はこのビルドにありません\n",
     "high-quality conversion is not in this build\n"},
    {Text::kFlacHeader, TextSubject::kInput,
     "FLAC\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x83\x77\x83\x62\x83\x5f\x81\x5b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x8e\xb8\x94\x73\n",
     "FLACファイルのヘッダー読み込み失敗\n",
     "reading the FLAC file header failed\n"},
    {Text::kFlacFormat, TextSubject::kInput,
     "FLAC\x82\xcc\x83\x66\x81\x5b\x83\x5e\x8c\x60\x8e\xae\x82\xaa\x91\xce\x89\x9e\x8a\x4f\x82\xc5\x82\xb7\n",
     "FLACのデータ形式が対応外です\n",
     "the FLAC data format is not supported\n"},
    {Text::kFlacRate, TextSubject::kInput,
     "FLAC\x82\xcc\x83\x54\x83\x93\x83\x76\x83\x8a\x83\x93\x83\x4f\x83\x8c\x81\x5b\x83\x67\x82\xaa\x91\xce\x89\x9e\x8a\x4f\x82\xc5\x82\xb7\n",
     "FLACのサンプリングレートが対応外です\n",
     "the FLAC sampling rate is not supported\n"},
    {Text::kFlacNotBuilt, TextSubject::kNone,
     "\x82\xb1\x82\xcc\x83\x72\x83\x8b\x83\x68\x82\xcd" "FLAC" "\x82\xc9\x91\xce\x89\x9e\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\n",
     "このビルドはFLACに対応していません\n",
     "this build does not support FLAC\n"},
    {Text::kUnknownOption, TextSubject::kArgument,
     "\x95\x73\x96\xbe\x82\xc8\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xc5\x82\xb7\n",
     "不明なオプションです\n",
     "unknown option\n"},
    {Text::kOutputExists, TextSubject::kOutput,
     "\x8f\x6f\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8a\xf9\x82\xc9\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb7\n",
     "出力ファイルが既に存在します\n",
     "the output file already exists\n"},
    {Text::kRateRange, TextSubject::kArgument,
     "\x83\x54\x83\x93\x83\x76\x83\x8a\x83\x93\x83\x4f\x83\x8c\x81\x5b\x83\x67\x82\xaa\x91\xce\x89\x9e\x8a\x4f\x82\xc5\x82\xb7\n",
     "サンプリングレートが対応外です\n",
     "the sampling rate is not supported\n"},
    {Text::kAiffHeader, TextSubject::kInput,
     "AIFF\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x83\x77\x83\x62\x83\x5f\x81\x5b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x8e\xb8\x94\x73\n",
     "AIFFファイルのヘッダー読み込み失敗\n",
     "reading the AIFF file header failed\n"},
    {Text::kAiffFormat, TextSubject::kInput,
     "AIFF\x82\xcc\x83\x66\x81\x5b\x83\x5e\x8c\x60\x8e\xae\x82\xaa\x91\xce\x89\x9e\x8a\x4f\x82\xc5\x82\xb7\n",
     "AIFFのデータ形式が対応外です\n",
     "the AIFF data format is not supported\n"},
    {Text::kAiffRate, TextSubject::kInput,
     "AIFF\x82\xcc\x83\x54\x83\x93\x83\x76\x83\x8a\x83\x93\x83\x4f\x83\x8c\x81\x5b\x83\x67\x82\xaa\x91\xce\x89\x9e\x8a\x4f\x82\xc5\x82\xb7\n",
     "AIFFのサンプリングレートが対応外です\n",
     "the AIFF sampling rate is not supported\n"},
    {Text::kHelp, TextSubject::kNone,
     "rpkt: \x8a\x67\x92\xa3\x8e\x71\x82\xc5\x8c\x60\x8e\xae\x82\xf0\x8c\x88\x82\xdf\x82\xe9PCM\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x95\xcf\x8a\xb7\n"
     "\x8e\x67\x82\xa2\x95\xfb: rpkt [\x93\xfc\x97\xcd\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93] \x93\xfc\x97\xcd\x96\xbc [\x8f\x6f\x97\xcd\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93] \x8f\x6f\x97\xcd\x96\xbc\n"
     "        rpkt [\x93\xfc\x97\xcd\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93] \x93\xfc\x97\xcd\x96\xbc    (\x8f\x6f\x97\xcd\x96\xbc\x82\xcd\x93\xfc\x97\xcd\x96\xbc\x82\xa9\x82\xe7\x8d\xec\x82\xe8\x82\xdc\x82\xb7)\n"
     "        rpkt [\x93\xfc\x97\xcd\x83I\x83v\x83V\x83\x87\x83\x93] \x93\xfc\x97\xcd\x96\xbc... [\x8fo\x97\xcd\x83I\x83v\x83V\x83\x87\x83\x93] \x83t\x83H\x83\x8b\x83_\n"
     "\n"
     "\x96\xbc\x91\x4f\n"
     "  \x93\xfc\x97\xcd\x96\xbc, \x8f\x6f\x97\xcd\x96\xbc  \x83\x74\x83\x40\x83\x43\x83\x8b\x81\x42\x8a\x67\x92\xa3\x8e\x71 (\x91\xe5\x95\xb6\x8e\x9a\x8f\xac\x95\xb6\x8e\x9a\x82\xf0\x96\xe2\x82\xed\x82\xb8\x81\x41\x83\x68\x83\x62\x83\x67\x82\xc6\x8e\x9f\x82\xcc\n"
     "                  3\x95\xb6\x8e\x9a: .flac \x82\xcd .FLA) \x82\xaa\x8c\x60\x8e\xae\x82\xf0\x8c\x88\x82\xdf\x82\xdc\x82\xb7\n"
     "  -               \x95\x57\x8f\x80\x93\xfc\x97\xcd\x81\x45\x95\x57\x8f\x80\x8f\x6f\x97\xcd\x81\x42\x93\xfc\x97\xcd\x82\xcdWAV\x81\x45" "FLAC\x81\x45" "AIFF\x81\x45" "AU\x81\x45VOC\x81\x45NIST\n"
     "                  \x82\xcc\x83\x58\x83\x67\x83\x8a\x81\x5b\x83\x80\x82\xc5\x81\x41\x90\xe6\x93\xaa\x82\xcc\x83\x6f\x83\x43\x83\x67\x82\xc5\x94\xbb\x95\xca\x82\xb5\x82\xdc\x82\xb7\x81\x42\x8f\x6f\x97\xcd\x82\xcd\x81\x41\x8f\x6f\x97\xcd\x96\xbc\n"
     "                  \x82\xf0\x8d\xec\x82\xe9\x82\xc6\x82\xab\x82\xc6\x93\xaf\x82\xb6\x8c\x60\x8e\xae\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\n"
     "  -.\x8a\x67\x92\xa3\x8e\x71        \x82\xbb\x82\xcc\x8a\x67\x92\xa3\x8e\x71\x82\xcc\x8c\x60\x8e\xae\x82\xcc\x95\x57\x8f\x80\x93\xfc\x97\xcd\x81\x45\x95\x57\x8f\x80\x8f\x6f\x97\xcd:\n"
     "                  -.S44, -.P16, -.WAV, -.FLA, -.AIF, -.AU, -.VOC, -.SF,\n"
     "                  -.NIS, -.AVR, -.PAF, -.WVE (\x82\xd9\x82\xa9\x82\xcc libsndfile \x82\xcc\x8c\x60\x8e\xae\x82\xcd\n"
     "                  \x95\x57\x8f\x80\x93\xfc\x97\xcd\x82\xa9\x82\xe7\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1)\n"
     "  \x83\x74\x83\x48\x83\x8b\x83\x5f\x81\x5b/     \x8f\x6f\x97\xcd\x82\xcc\x83\x74\x83\x48\x83\x8b\x83\x5f\x81\x5b ('/' \x82\xc5\x8f\x49\x82\xed\x82\xe9\x82\xa9\x81\x41\x8a\xf9\x82\xc9\x82\xa0\x82\xe9\x83\x74\x83\x48\x83\x8b\x83\x5f\x81\x5b):\n"
     "                  \x8f\x6f\x97\xcd\x96\xbc\x82\xcd\x82\xbb\x82\xcc\x92\x86\x82\xc9\x93\xfc\x97\xcd\x96\xbc\x82\xa9\x82\xe7\x8d\xec\x82\xe8\x82\xdc\x82\xb7\n"
     "  '/' \x82\xc5\x8e\x6e\x82\xdc\x82\xe9\x88\xf8\x90\x94\x82\xcd\x81\x41\x82\xb3\x82\xe7\x82\xc9 '/' \x82\xa9 '.' \x82\xf0\x8a\xdc\x82\xdf\x82\xce\x96\xbc\x91\x4f\x82\xc5\x82\xb7\x81\x42'-' \x82\xc5\x8e\x6e\x82\xdc\x82\xe9\n"
     "  \x96\xbc\x91\x4f\x82\xcd ./-name \x82\xc6\x8f\x91\x82\xab\x82\xdc\x82\xb7\x81\x42\n"
     "\n"
     "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93 (\x93\xfc\x97\xcd\x96\xbc\x82\xcc\x91\x4f\x82\xcd\x93\xfc\x97\xcd\x81\x41\x93\xf1\x82\xc2\x82\xcc\x96\xbc\x91\x4f\x82\xcc\x8a\xd4\x82\xcd\x8f\x6f\x97\xcd\x82\xc9\x8c\xf8\x82\xab\x82\xdc\x82\xb7)\n"
     "  -s          \x83\x58\x83\x65\x83\x8c\x83\x49\n"
     "  -m          \x83\x82\x83\x6d\x83\x89\x83\x8b\n"
     "  -f0 .. -f5  \x83\x54\x83\x93\x83\x76\x83\x8a\x83\x93\x83\x4f\x83\x8c\x81\x5b\x83\x67: 0 48 kHz, 1 44.1 kHz, 2 32 kHz,\n"
     "              3 24 kHz, 4 22.05 kHz, 5 16 kHz\n"
     "  -rN         \x83\x54\x83\x93\x83\x76\x83\x8a\x83\x93\x83\x4f\x83\x8c\x81\x5b\x83\x67 N Hz\x81\x41" "1000 \x82\xa9\x82\xe7 384000 (-r11025)\n"
     "  -bN         WAV\x81\x45" "FLAC\x81\x45" "AIFF\x82\xcc\x8f\x6f\x97\xcd\x82\xcc\x83\x72\x83\x62\x83\x67\x90\x94: 8, 16, 24, 32\n"
     "  -vN         \x89\xb9\x97\xca N/256 (\x91\x53\x91\xcc\x82\xc9\x8c\xf8\x82\xab\x82\xdc\x82\xb7\x81\x42" "256 \x82\xc5\x8c\xb3\x82\xcc\x82\xdc\x82\xdc\x81\x41" "0 \x82\xc5\x96\xb3\x89\xb9\x81\x41\n"
     "              \x95\x89\x82\xcc\x92\x6c\x82\xc5\x88\xca\x91\x8a\x82\xaa\x94\xbd\x93\x5d\x82\xb5\x82\xdc\x82\xb7)\n"
     "  -q          \x91\xd1\x88\xe6\x90\xa7\x8c\xc0\x82\xb5\x82\xbd\x83\x54\x83\x93\x83\x76\x83\x8a\x83\x93\x83\x4f\x83\x8c\x81\x5b\x83\x67\x95\xcf\x8a\xb7 (\x91\x53\x91\xcc\x82\xc9\x8c\xf8\x82\xab\x82\xdc\x82\xb7)\n"
     "  -h -H -?    \x8e\x67\x82\xa2\x95\xfb\x82\xf0\x95\x5c\x8e\xa6\n"
     "  \x95\xb6\x8e\x9a\x82\xcd\x82\xdc\x82\xc6\x82\xdf\x82\xc4\x8f\x91\x82\xaf\x82\xdc\x82\xb7 (-mf4v128)\x81\x42'-' \x82\xcc\x91\xe3\x82\xed\x82\xe8\x82\xc9 '/' \x82\xe0\x8e\x67\x82\xa6\x82\xdc\x82\xb7\n"
     "  (/mf4)\x81\x42-s, -m, -f, -r \x82\xcd .PC8, .PHL, .P16 \x82\xc6\x81\x41WAV\x81\x45" "FLAC\x81\x45" "AIFF\x82\xcc\x8f\x6f\x97\xcd\x82\xc9\n"
     "  \x8c\xf8\x82\xab\x82\xdc\x82\xb7\x81\x42\n"
     "\n"
     "\x92\xb7\x82\xa2\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\n"
     "  --help      \x82\xb1\x82\xcc\x83\x77\x83\x8b\x83\x76\n"
     "  --version   \x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93\n"
     "  --force     \x8d\xec\x82\xc1\x82\xbd\x96\xbc\x91\x4f\x81\x45\x93\xfc\x97\xcd\x82\xc6\x93\xaf\x8e\xed\x82\xcc\x96\xbc\x91\x4f\x82\xc5\x82\xe0\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x92\x75\x82\xab\x8a\xb7\x82\xa6\x82\xdc\x82\xb7\n"
     "  --compression=N\n"
     "              FLAC\x8f\x6f\x97\xcd\x82\xcc\x88\xb3\x8f\x6b\x83\x8c\x83\x78\x83\x8b\x81\x41" "0 \x82\xa9\x82\xe7 8 (libFLAC \x82\xcc\x83\x76\x83\x8a\x83\x5a\x83\x62\x83\x67)\x81\x42\n"
     "              \x8e\x77\x92\xe8\x82\xb5\x82\xc8\x82\xaf\x82\xea\x82\xce rpkt \x93\xc6\x8e\xa9\x82\xcc\x90\xdd\x92\xe8\x82\xc5\x82\xb7\n"
     "  --to=EXT    \x8d\xec\x82\xe9\x96\xbc\x91O\x82\xcc\x8ag\x92\xa3\x8eq (EXT \x82\xcc\x82\xc6\x82\xa8\x82\xe8) \x82\xc6\x8c`\x8e\xae\n"
     "  --recursive \x93\xfc\x97\xcd\x82\xcc\x83t\x83H\x83\x8b\x83_\x82\xf0\x82\xbd\x82\xc7\x82\xe8\x82\xdc\x82\xb7\n"
     "  --only=EXT[,EXT...]\n"
     "              \x88\xea\x8a\x87\x95\xcf\x8a\xb7\x82\xc5\x82\xb1\x82\xcc\x8c`\x8e\xae\x82\xcc\x93\xfc\x97\xcd\x82\xbe\x82\xaf\x82\xf0\x95\xcf\x8a\xb7\x82\xb5\x82\xdc\x82\xb7\n"
     "  --jobs=N    \x88\xea\x8a\x87\x95\xcf\x8a\xb7\x82\xc5\x93\xaf\x8e\x9e\x82\xc9\x95\xcf\x8a\xb7\x82\xb7\x82\xe9\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x90\x94\x81" "A1 \x82\xa9\x82\xe7 256\n"
     "              (\x8a\xf9\x92\xe8\x82\xcd\x83v\x83\x8d\x83Z\x83" "b\x83T\x82\xcc\x90\x94)\n"
     "  --info      \x8a" "e\x96\xbc\x91O\x82\xf0\x93\xfc\x97\xcd\x82\xc6\x82\xb5\x82\xc4\x95\x5c\x8e\xa6\x82\xb5\x81" "A\x95\xcf\x8a\xb7\x82\xb5\x82\xdc\x82\xb9\x82\xf1 (\x96\xbc\x91O\x82\xcc\x91O\x82\xcc\n"
     "              \x83I\x83v\x83V\x83\x87\x83\x93\x82\xaa\x83w\x83" "b\x83_\x81[\x82\xcc\x82\xc8\x82\xa2\x93\xfc\x97\xcd\x82\xcc\x8c`\x8e\xae\x82\xf0\x8c\x88\x82\xdf\x82\xdc\x82\xb7)\n"
     "  --json      --info \x82\xf0\x88\xea\x8ds\x82\xc9\x88\xea\x82\xc2\x82\xccJSON\x82\xc5\n"
     "  --check     \x83T\x83\x93\x83v\x83\x8b\x82\xaa\x96\xbc\x91O\x82\xc9\x8d\x87\x82\xed\x82\xc8\x82\xa2\x93\xfc\x97\xcd\x82\xbe\x82\xaf\x82\xcc --info\n"
     "  --          \x82\xb1\x82\xea\x82\xe6\x82\xe8\x8c\xe3\x82\xcc\x88\xf8\x90\x94\x82\xcd\x82\xb7\x82\xd7\x82\xc4\x96\xbc\x91\x4f\x82\xc5\x82\xb7\n"
     "\n"
     "\x8c\x60\x8e\xae\n"
     "  .M44 .P44 .S44  16\x83\x72\x83\x62\x83\x67\x81\x41\x8f\xe3\x88\xca\x83\x6f\x83\x43\x83\x67\x82\xaa\x90\xe6\x81\x41\x95\x84\x8d\x86\x95\x74\x82\xab\x81\x41" "44.1 kHz\n"
     "  .M32 .P32 .S32  \x93\xaf\x82\xb6\x82\xad 32 kHz\n"
     "  .M48 .P48 .S48  \x93\xaf\x82\xb6\x82\xad 48 kHz\n"
     "  .M22 .S22       \x93\xaf\x82\xb6\x82\xad 22.05 kHz\n"
     "  .M16 .S16       \x93\xaf\x82\xb6\x82\xad 16 kHz\n"
     "  .M24 .S24       \x93\xaf\x82\xb6\x82\xad 24 kHz\n"
     "                  (M \x82\xc6 P \x82\xcd\x83\x82\x83\x6d\x83\x89\x83\x8b\x81\x41S \x82\xcd\x83\x58\x83\x65\x83\x8c\x83\x49\x82\xc5\x8d\xb6\x82\xaa\x90\xe6)\n"
     "  .PC8            8\x83\x72\x83\x62\x83\x67\x81\x41\x95\x84\x8d\x86\x95\x74\x82\xab\n"
     "  .PHL            16\x83\x72\x83\x62\x83\x67\x81\x41\x8f\xe3\x88\xca\x83\x6f\x83\x43\x83\x67\x82\xaa\x90\xe6\x81\x41\x95\x84\x8d\x86\x95\x74\x82\xab\n"
     "  .P16            16\x83\x72\x83\x62\x83\x67\x81\x41\x89\xba\x88\xca\x83\x6f\x83\x43\x83\x67\x82\xaa\x90\xe6\x81\x41\x95\x84\x8d\x86\x95\x74\x82\xab\n"
     "                  (\x83\x60\x83\x83\x83\x93\x83\x6c\x83\x8b\x82\xc6\x83\x8c\x81\x5b\x83\x67\x82\xcd -s, -m, -f, -r \x82\xc5\x8e\x77\x92\xe8\x81\x42\x82\xc8\x82\xaf\x82\xea\x82\xce\n"
     "                  \x93\xfc\x97\xcd\x82\xcd\x83\x58\x83\x65\x83\x8c\x83\x49 44.1 kHz\x81\x41\x8f\x6f\x97\xcd\x82\xcd\x93\xfc\x97\xcd\x82\xc6\x93\xaf\x82\xb6)\n"
     "  .WAV            WAV: \x83\x77\x83\x62\x83\x5f\x81\x5b\x82\xc5\x93\xc7\x82\xdd\x81\x41\x93\xfc\x97\xcd\x82\xc6\x93\xaf\x82\xb6\x83\x72\x83\x62\x83\x67\x90\x94 (8\x83\x72\x83\x62\x83\x67\x95\x84\x8d\x86\n"
     "                  \x96\xb3\x82\xb5\x81\x41" "16, 24, 32\x83\x72\x83\x62\x83\x67\x95\x84\x8d\x86\x95\x74\x82\xab\x81\x41\x95\x82\x93\xae\x8f\xac\x90\x94\x93\x5f) \x82\xa9 -bN \x82\xc5\n"
     "                  \x8f\x91\x82\xab\x82\xdc\x82\xb7\n"
     "  .FLA            FLAC: STREAMINFO \x82\xc5\x93\xc7\x82\xdd\x81\x41\x93\xfc\x97\xcd\x82\xc6\x93\xaf\x82\xb6\x83\x72\x83\x62\x83\x67\x90\x94 (8 \x82\xa9\x82\xe7\n"
     "                  32\x83\x72\x83\x62\x83\x67) \x82\xa9 -bN \x82\xc5\x8f\x91\x82\xab\x82\xdc\x82\xb7\n"
     "  .AIF            AIFF\x81\x45" "AIFF-C (.aif .aiff .aifc): COMM \x82\xc5\x93\xc7\x82\xdd\x81\x41\x93\xfc\x97\xcd\x82\xc6\x93\xaf\x82\xb6\n"
     "                  \x83\x72\x83\x62\x83\x67\x90\x94\x82\xa9 -bN \x82\xc5\x8f\x91\x82\xab\x82\xdc\x82\xb7\n"
     "  .W64 .VOC .AU   libsndfile \x82\xc5\x93\xc7\x82\xdd\x82\xdc\x82\xb7 (\x8f\x91\x82\xaf\x82\xdc\x82\xb9\x82\xf1): W64\x81\x41VOC\x81\x41" "AU (.au\n"
     "  .SND .CAF .SVX  .snd)\x81\x41" "CAF\x81\x41" "8SVX (.svx .iff)\x81\x41IRCAM (.sf)\x81\x41NIST Sphere\n"
     "  .IFF .SF .NIS   (.nis .sph)\x81\x41" "AVR\x81\x41PAF\x81\x41WVE\x81\x41Ogg \x82\xcc Vorbis \x82\xc6 Opus (.ogg\n"
     "  .SPH .AVR .PAF  .oga .opus)\x81\x41MP3\x81\x42PCM \x82\xcd\x93\xfc\x97\xcd\x82\xc6\x93\xaf\x82\xb6\x83\x72\x83\x62\x83\x67\x90\x94\x81\x41" "ADPCM \x82\xc8\x82\xc7\n"
     "  .WVE .OGG .OGA  \x82\xc6\x94\xf1\x89\xc2\x8b\x74\x88\xb3\x8f\x6b\x82\xcd" "16\x83\x72\x83\x62\x83\x67\x82\xc5\x93\xc7\x82\xdd\x82\xdc\x82\xb7\x81\x42rpkt \x82\xaa\x93\xc7\x82\xdc\x82\xc8\x82\xa2\x95\x84\x8d\x86\x89\xbb\n"
     "  .OPU .MP3       \x82\xcc WAV\x81\x45" "AIFF-C (IMA\x81\x45MS ADPCM, GSM 6.10, G.72x, NMS\n"
     "                  ADPCM, DWVW) \x82\xe0 libsndfile \x82\xc5\x93\xc7\x82\xdd\x82\xdc\x82\xb7\n"
     "\n"
     "\x8f\x49\x97\xb9\x83\x58\x83\x65\x81\x5b\x83\x5e\x83\x58\n"
     "  0  \x95\xcf\x8a\xb7\x82\xb5\x82\xbd\x82\xa9\x81\x41\x8e\x67\x82\xa2\x95\xfb\x82\xa9\x82\xb1\x82\xcc\x83\x77\x83\x8b\x83\x76\x82\xf0\x95\x5c\x8e\xa6\x82\xb5\x82\xbd\n"
     "  1  \x8e\xb8\x94\x73: \x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x82\xaa\x89\xbd\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xbd\x82\xa9\x82\xf0\x8e\xa6\x82\xb5\x82\xdc\x82\xb7\n",
     "rpkt: 拡張子で形式を決めるPCMファイルの変換\n"
     "使い方: rpkt [入力オプション] 入力名 [出力オプション] 出力名\n"
     "        rpkt [入力オプション] 入力名    (出力名は入力名から作ります)\n"
     "        rpkt [入力オプション] 入力名... [出力オプション] フォルダ\n"
     "\n"
     "名前\n"
     "  入力名, 出力名  ファイル。拡張子 (大文字小文字を問わず、ドットと次の\n"
     "                  3文字: .flac は .FLA) が形式を決めます\n"
     "  -               標準入力・標準出力。入力はWAV・FLAC・AIFF・AU・VOC・NIST\n"
     "                  のストリームで、先頭のバイトで判別します。出力は、出力名\n"
     "                  を作るときと同じ形式になります\n"
     "  -.拡張子        その拡張子の形式の標準入力・標準出力:\n"
     "                  -.S44, -.P16, -.WAV, -.FLA, -.AIF, -.AU, -.VOC, -.SF,\n"
     "                  -.NIS, -.AVR, -.PAF, -.WVE (ほかの libsndfile の形式は\n"
     "                  標準入力から読めません)\n"
     "  フォルダー/     出力のフォルダー ('/' で終わるか、既にあるフォルダー):\n"
     "                  出力名はその中に入力名から作ります\n"
     "  '/' で始まる引数は、さらに '/' か '.' を含めば名前です。'-' で始まる\n"
     "  名前は ./-name と書きます。\n"
     "\n"
     "オプション (入力名の前は入力、二つの名前の間は出力に効きます)\n"
     "  -s          ステレオ\n"
     "  -m          モノラル\n"
     "  -f0 .. -f5  サンプリングレート: 0 48 kHz, 1 44.1 kHz, 2 32 kHz,\n"
     "              3 24 kHz, 4 22.05 kHz, 5 16 kHz\n"
     "  -rN         サンプリングレート N Hz、1000 から 384000 (-r11025)\n"
     "  -bN         WAV・FLAC・AIFFの出力のビット数: 8, 16, 24, 32\n"
     "  -vN         音量 N/256 (全体に効きます。256 で元のまま、0 で無音、\n"
     "              負の値で位相が反転します)\n"
     "  -q          帯域制限したサンプリングレート変換 (全体に効きます)\n"
     "  -h -H -?    使い方を表示\n"
     "  文字はまとめて書けます (-mf4v128)。'-' の代わりに '/' も使えます\n"
     "  (/mf4)。-s, -m, -f, -r は .PC8, .PHL, .P16 と、WAV・FLAC・AIFFの出力に\n"
     "  効きます。\n"
     "\n"
     "長いオプション\n"
     "  --help      このヘルプ\n"
     "  --version   バージョン\n"
     "  --force     作った名前・入力と同種の名前でもファイルを置き換えます\n"
     "  --compression=N\n"
     "              FLAC出力の圧縮レベル、0 から 8 (libFLAC のプリセット)。\n"
     "              指定しなければ rpkt 独自の設定です\n"
     "  --to=EXT    作る名前の拡張子 (EXT のとおり) と形式\n"
     "  --recursive 入力のフォルダをたどります\n"
     "  --only=EXT[,EXT...]\n"
     "              一括変換でこの形式の入力だけを変換します\n"
     "  --jobs=N    一括変換で同時に変換するファイルの数、1 から 256\n"
     "              (既定はプロセッサの数)\n"
     "  --info      各名前を入力として表示し、変換しません (名前の前の\n"
     "              オプションがヘッダーのない入力の形式を決めます)\n"
     "  --json      --info を一行に一つのJSONで\n"
     "  --check     サンプルが名前に合わない入力だけの --info\n"
     "  --          これより後の引数はすべて名前です\n"
     "\n"
     "形式\n"
     "  .M44 .P44 .S44  16ビット、上位バイトが先、符号付き、44.1 kHz\n"
     "  .M32 .P32 .S32  同じく 32 kHz\n"
     "  .M48 .P48 .S48  同じく 48 kHz\n"
     "  .M22 .S22       同じく 22.05 kHz\n"
     "  .M16 .S16       同じく 16 kHz\n"
     "  .M24 .S24       同じく 24 kHz\n"
     "                  (M と P はモノラル、S はステレオで左が先)\n"
     "  .PC8            8ビット、符号付き\n"
     "  .PHL            16ビット、上位バイトが先、符号付き\n"
     "  .P16            16ビット、下位バイトが先、符号付き\n"
     "                  (チャンネルとレートは -s, -m, -f, -r で指定。なければ\n"
     "                  入力はステレオ 44.1 kHz、出力は入力と同じ)\n"
     "  .WAV            WAV: ヘッダーで読み、入力と同じビット数 (8ビット符号\n"
     "                  無し、16, 24, 32ビット符号付き、浮動小数点) か -bN で\n"
     "                  書きます\n"
     "  .FLA            FLAC: STREAMINFO で読み、入力と同じビット数 (8 から\n"
     "                  32ビット) か -bN で書きます\n"
     "  .AIF            AIFF・AIFF-C (.aif .aiff .aifc): COMM で読み、入力と同じ\n"
     "                  ビット数か -bN で書きます\n"
     "  .W64 .VOC .AU   libsndfile で読みます (書けません): W64、VOC、AU (.au\n"
     "  .SND .CAF .SVX  .snd)、CAF、8SVX (.svx .iff)、IRCAM (.sf)、NIST Sphere\n"
     "  .IFF .SF .NIS   (.nis .sph)、AVR、PAF、WVE、Ogg の Vorbis と Opus (.ogg\n"
     "  .SPH .AVR .PAF  .oga .opus)、MP3。PCM は入力と同じビット数、ADPCM など\n"
     "  .WVE .OGG .OGA  と非可逆圧縮は16ビットで読みます。rpkt が読まない符号化\n"
     "  .OPU .MP3       の WAV・AIFF-C (IMA・MS ADPCM, GSM 6.10, G.72x, NMS\n"
     "                  ADPCM, DWVW) も libsndfile で読みます\n"
     "\n"
     "終了ステータス\n"
     "  0  変換したか、使い方かこのヘルプを表示した\n"
     "  1  失敗: メッセージが何に失敗したかを示します\n",
     "rpkt: converts PCM audio files between formats named by extension\n"
     "usage: rpkt [in opt] inpcm [out opt] outpcm\n"
     "       rpkt [in opt] inpcm          (the output name is made from inpcm)\n"
     "       rpkt [in opt] inpcm... [out opt] folder\n"
     "\n"
     "names\n"
     "  inpcm, outpcm  a file; its extension, in any case, names its format\n"
     "                 (the dot and the next three characters: .flac is .FLA)\n"
     "  -              standard input or output: an input is a WAV, FLAC, AIFF,\n"
     "                 AU, VOC or NIST stream, told by its first bytes; an output\n"
     "                 takes the format that a made name would get\n"
     "  -.EXT          standard input or output in the format of EXT:\n"
     "                 -.S44, -.P16, -.WAV, -.FLA, -.AIF, -.AU, -.VOC, -.SF,\n"
     "                 -.NIS, -.AVR, -.PAF, -.WVE (libsndfile's other formats\n"
     "                 are not read from standard input)\n"
     "  folder/        an output folder (ending in '/', or one that exists):\n"
     "                 the output is named there from inpcm's own name\n"
     "  An argument that starts with '/' is a name when it holds a further '/'\n"
     "  or a '.'; give a name that starts with '-' as ./-name.\n"
     "\n"
     "options, before inpcm for the input, between the names for the output\n"
     "  -s          stereo\n"
     "  -m          mono\n"
     "  -f0 .. -f5  rate: 0 48 kHz, 1 44.1 kHz, 2 32 kHz, 3 24 kHz,\n"
     "              4 22.05 kHz, 5 16 kHz\n"
     "  -rN         rate N Hz, 1000 to 384000 (-r11025)\n"
     "  -bN         width of a WAV, FLAC or AIFF output: 8, 16, 24 or 32 bits\n"
     "  -vN         volume N/256 for the whole run: 256 keeps the level,\n"
     "              0 silences, a negative N inverts the polarity\n"
     "  -q          band-limited rate conversion for the whole run\n"
     "  -h -H -?    the usage text\n"
     "  Letters combine (-mf4v128), and '/' stands for '-' (/mf4). -s, -m, -f\n"
     "  and -r apply to .PC8, .PHL and .P16, and to a WAV, FLAC or AIFF output.\n"
     "\n"
     "long options\n"
     "  --help      this help\n"
     "  --version   the version\n"
     "  --force     let a made name, or one of the input's kind, replace a file\n"
     "  --compression=N\n"
     "              compression level of a FLAC output, 0 to 8 (libFLAC's\n"
     "              presets); without it, rpkt's own settings\n"
     "  --to=EXT    the extension (as typed) and format of every made name\n"
     "  --recursive walk a folder given as an input\n"
     "  --only=EXT[,EXT...]\n"
     "              convert only the inputs of a batch in these formats\n"
     "  --jobs=N    files of a batch converted at a time, 1 to 256\n"
     "              (by default the number of processors)\n"
     "  --info      describe each name as an input and convert none (option\n"
     "              runs before the names set headerless inputs' layout)\n"
     "  --json      --info as one JSON object a line\n"
     "  --check     --info of the inputs whose samples do not fit their names\n"
     "  --          every later argument is a name\n"
     "\n"
     "formats\n"
     "  .M44 .P44 .S44  16-bit, high byte first, signed, 44.1 kHz\n"
     "  .M32 .P32 .S32  the same at 32 kHz\n"
     "  .M48 .P48 .S48  the same at 48 kHz\n"
     "  .M22 .S22       the same at 22.05 kHz\n"
     "  .M16 .S16       the same at 16 kHz\n"
     "  .M24 .S24       the same at 24 kHz\n"
     "                  (M and P mono, S stereo, left sample first)\n"
     "  .PC8            8-bit, signed\n"
     "  .PHL            16-bit, high byte first, signed\n"
     "  .P16            16-bit, low byte first, signed\n"
     "                  (channels and rate from -s, -m, -f and -r; else\n"
     "                  stereo 44.1 kHz for an input, the input's for an output)\n"
     "  .WAV            WAV: read by its header; written at the input's width\n"
     "                  (8-bit unsigned, 16, 24, 32-bit signed, float) or -bN\n"
     "  .FLA            FLAC: read by its STREAMINFO; written at the input's\n"
     "                  width (8 to 32 bits) or -bN\n"
     "  .AIF            AIFF or AIFF-C (.aif .aiff .aifc): read by its COMM\n"
     "                  chunk; written at the input's width or -bN\n"
     "  .W64 .VOC .AU   read through libsndfile, never written: W64, VOC, AU\n"
     "  .SND .CAF .SVX  (.au .snd), CAF, 8SVX (.svx .iff), IRCAM (.sf), NIST\n"
     "  .IFF .SF .NIS   Sphere (.nis .sph), AVR, PAF, WVE, Ogg Vorbis and Opus\n"
     "  .SPH .AVR .PAF  (.ogg .oga .opus), MP3; PCM at the input's width, ADPCM\n"
     "  .WVE .OGG .OGA  and the like and lossy codings as 16-bit. A WAV or AIFF-C\n"
     "  .OPU .MP3       in a coding rpkt does not read (IMA or MS ADPCM, GSM 6.10,\n"
     "                  G.72x, NMS ADPCM, DWVW) is read through libsndfile too\n"
     "\n"
     "exit status\n"
     "  0  converted, or the usage text or this help shown\n"
     "  1  a failure: the message says what failed\n"},
    {Text::kWavDataShort, TextSubject::kInput,
     "WAV\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x83\x66\x81\x5b\x83\x5e\x82\xaa\x93\x72\x92\x86\x82\xc5\x8f\x49\x82\xed\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\n",
     "WAVファイルのデータが途中で終わっています\n",
     "the WAV file's data ends part way\n"},
    {Text::kAiffDataShort, TextSubject::kInput,
     "AIFF\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x83\x66\x81\x5b\x83\x5e\x82\xaa\x93\x72\x92\x86\x82\xc5\x8f\x49\x82\xed\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\n",
     "AIFFファイルのデータが途中で終わっています\n",
     "the AIFF file's data ends part way\n"},
    {Text::kInputHeader, TextSubject::kInputDetail,
     "\x93\xfc\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x83\x77\x83\x62\x83\x5f\x81\x5b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x8e\xb8\x94\x73\n",
     "入力ファイルのヘッダー読み込み失敗\n",
     "reading the input file header failed\n"},
    {Text::kInputNotFromStream, TextSubject::kInput,
     "\x82\xb1\x82\xcc\x8c\x60\x8e\xae\x82\xcd\x95\x57\x8f\x80\x93\xfc\x97\xcd\x82\xa9\x82\xe7\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1\n",
     "この形式は標準入力から読めません\n",
     "this format cannot be read from standard input\n"},
    {Text::kInputDataShort, TextSubject::kInput,
     "\x93\xfc\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x83\x66\x81\x5b\x83\x5e\x82\xaa\x93\x72\x92\x86\x82\xc5\x8f\x49\x82\xed\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\n",
     "入力ファイルのデータが途中で終わっています\n",
     "the input file's data ends part way\n"},
    {Text::kInputFormat, TextSubject::kInput,
     "\x93\xfc\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x83\x66\x81\x5b\x83\x5e\x8c\x60\x8e\xae\x82\xaa\x91\xce\x89\x9e\x8a\x4f\x82\xc5\x82\xb7\n",
     "入力ファイルのデータ形式が対応外です\n",
     "the input file's data format is not supported\n"},
    {Text::kInputRate, TextSubject::kInput,
     "\x93\xfc\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x83\x54\x83\x93\x83\x76\x83\x8a\x83\x93\x83\x4f\x83\x8c\x81\x5b\x83\x67\x82\xaa\x91\xce\x89\x9e\x8a\x4f\x82\xc5\x82\xb7\n",
     "入力ファイルのサンプリングレートが対応外です\n",
     "the input file's sampling rate is not supported\n"},
    {Text::kFormatNotBuilt, TextSubject::kNone,
     "\x82\xb1\x82\xcc\x83\x72\x83\x8b\x83\x68\x82\xcd\x82\xb1\x82\xcc\x8c\x60\x8e\xae\x82\xc9\x91\xce\x89\x9e\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\n",
     "このビルドはこの形式に対応していません\n",
     "this build does not support this format\n"},
    {Text::kBatchSummary, TextSubject::kNone,
     "\x95\xcf\x8a\xb7 N\x8c\x8f\x81\x41\x83\x58\x83\x4c\x83\x62\x83\x76 N\x8c\x8f\x81\x41\x8e\xb8\x94\x73 N\x8c\x8f\x81\x41\x91\xce\x8f\xdb\x8a\x4f N\x8c\x8f\n",
     "変換 N件、スキップ N件、失敗 N件、対象外 N件\n",
     "converted N, skipped N, failed N, passed over N\n"},
    {Text::kInfoFormat, TextSubject::kNone,
     "\x8c`\x8e\xae",
     "形式",
     "format"},
    {Text::kInfoChannels, TextSubject::kNone,
     "\x83`\x83\x83\x83\x93\x83l\x83\x8b",
     "チャンネル",
     "channels"},
    {Text::kInfoRate, TextSubject::kNone,
     "\x83T\x83\x93\x83v\x83\x8a\x83\x93\x83O\x83\x8c\x81[\x83g",
     "サンプリングレート",
     "rate"},
    {Text::kInfoFrames, TextSubject::kNone,
     "\x83t\x83\x8c\x81[\x83\x80\x90\x94",
     "フレーム数",
     "frames"},
    {Text::kInfoDuration, TextSubject::kNone,
     "\x92\xb7\x82\xb3",
     "長さ",
     "duration"},
    {Text::kInfoTag, TextSubject::kNone,
     "\x83^\x83O",
     "タグ",
     "tag"},
    {Text::kInfoUnknown, TextSubject::kNone,
     "\x95s\x96\xbe",
     "不明",
     "unknown"},
    {Text::kInfoFinding, TextSubject::kNone,
     "\x8f\x8a\x8c\xa9",
     "所見",
     "finding"},
    {Text::kInfoBetter, TextSubject::kNone,
     "\x8d\x87\x82\xa4\x8c`\x8e\xae",
     "合う形式",
     "fits better"},
    {Text::kInfoBits, TextSubject::kNone,
     "N\x83r\x83" "b\x83g",
     "Nビット",
     "N-bit"},
    {Text::kInfoInteger, TextSubject::kNone,
     "\x90\xae\x90\x94",
     "整数",
     " integer"},
    {Text::kInfoFloat, TextSubject::kNone,
     "\x95\x82\x93\xae\x8f\xac\x90\x94\x93_",
     "浮動小数点",
     " float"},
    {Text::kInfoBitsIn, TextSubject::kNone,
     "\x81iN\x83r\x83" "b\x83g\x92\x86\x81j",
     "（Nビット中）",
     " in N"},
    {Text::kInfoSeparator, TextSubject::kNone,
     "\x81" "A",
     "、",
     ", "},
    {Text::kInfoLittleEndian, TextSubject::kNone,
     "\x83\x8a\x83g\x83\x8b\x83G\x83\x93\x83" "f\x83" "B\x83" "A\x83\x93",
     "リトルエンディアン",
     "little-endian"},
    {Text::kInfoBigEndian, TextSubject::kNone,
     "\x83r\x83" "b\x83O\x83G\x83\x93\x83" "f\x83" "B\x83" "A\x83\x93",
     "ビッグエンディアン",
     "big-endian"},
    {Text::kInfoHeaderless, TextSubject::kNone,
     "\x83w\x83" "b\x83_\x81[\x82\xc8\x82\xb5",
     "ヘッダーなし",
     "headerless"},
    {Text::kInfoSignedBits, TextSubject::kNone,
     "N\x83r\x83" "b\x83g\x95\x84\x8d\x86\x95t\x82\xab",
     "Nビット符号付き",
     "N-bit signed"},
    {Text::kInfoUnsignedBits, TextSubject::kNone,
     "N\x83r\x83" "b\x83g\x95\x84\x8d\x86\x96\xb3\x82\xb5",
     "Nビット符号無し",
     "N-bit unsigned"},
    {Text::kInfoMono, TextSubject::kNone,
     "\x83\x82\x83m\x83\x89\x83\x8b",
     "モノラル",
     "mono"},
    {Text::kInfoStereo, TextSubject::kNone,
     "\x83X\x83" "e\x83\x8c\x83I",
     "ステレオ",
     "stereo"},
    {Text::kFindingByteOrder, TextSubject::kNone,
     "\x83o\x83" "C\x83g\x8f\x87",
     "バイト順",
     "byte order"},
    {Text::kFindingSign, TextSubject::kNone,
     "\x95\x84\x8d\x86",
     "符号",
     "sign"},
    {Text::kFindingWidth, TextSubject::kNone,
     "\x83r\x83" "b\x83g\x90\x94",
     "ビット数",
     "width"},
    {Text::kFindingChannels, TextSubject::kNone,
     "\x83`\x83\x83\x83\x93\x83l\x83\x8b\x90\x94",
     "チャンネル数",
     "channels"},
    {Text::kFindingDualMono, TextSubject::kNone,
     "\x97\xbc\x83`\x83\x83\x83\x93\x83l\x83\x8b\x82\xaa\x93\xaf\x82\xb6",
     "両チャンネルが同じ",
     "both channels the same"},
    {Text::kFindingSignature, TextSubject::kNone,
     "\x93r\x92\x86\x82\xc9\x83w\x83" "b\x83_\x81[",
     "途中にヘッダー",
     "a header inside"},
    {Text::kFindingSilence, TextSubject::kNone,
     "\x96\xb3\x89\xb9",
     "無音",
     "silence"},
    {Text::kFindingClipping, TextSubject::kNone,
     "\x83N\x83\x8a\x83" "b\x83v",
     "クリップ",
     "clipping"},
    {Text::kChannels, TextSubject::kInput,
     "\x83\x60\x83\x83\x83\x93\x83\x6c\x83\x8b\x90\x94\x82\xaa\x91\xce\x89\x9e\x8a\x4f\x82\xc5\x82\xb7\n",
     "チャンネル数が対応外です\n",
     "the channel count is not supported: use 'm', or a WAV, FLAC or AIFF output\n"},
    {Text::kReportChannels, TextSubject::kNone,
     "ch",
     "ch",
     " channels"},
};
// clang-format on

static_assert(sizeof(kTexts) / sizeof(kTexts[0]) ==
                  static_cast<size_t>(Text::kCount),
              "every text has one entry");

// Holds the converted copy of the table for the one form that has no column in TextEntry. Unlike
// the rows, which only point at literals, this object owns its bytes, so pointers handed out from
// it last just as long as it does. The single instance is the constant static in euc_jp_bytes; a
// temporary one would leave callers with dangling pointers.
struct EucJpTexts {
  // Indexed by the numeric value of the id, not by the position of the row, so reordering kTexts
  // does not disturb it. This relies on Text::kCount being greater than the value of each id used
  // in the table; an id at or above it would write past the end. The strings start out empty, so a
  // slot that no row fills would read as an empty text.
  std::string bytes[static_cast<size_t>(Text::kCount)];

  // Converts the whole table in one go, the long help text included, instead of one entry at a
  // time. That costs more on the first request, but afterwards the object needs no further
  // writing, so it can be constant and later readers need no lock. If an allocation throws here,
  // the static in euc_jp_bytes counts as not yet made, and the next request runs this constructor
  // again from the start.
  EucJpTexts() {
    // Reads only the Shift-JIS column, so UTF-8 and English play no part in the EUC-JP form.
    // kTexts is constexpr and so ready before any code runs, which lets this loop work even when
    // the first request comes during the start-up of another source file. A null column is
    // replaced by an empty string before the conversion, matching what text_bytes returns for a
    // null column in the stored forms.
    for (const TextEntry& entry : kTexts)
      bytes[static_cast<size_t>(entry.id)] =
          euc_jp_from_shift_jis(entry.sjis != nullptr ? entry.sjis : "");
  }
};

// The EUC-JP bytes of an entry, all made once, when first asked for, by
// whichever thread asks first.
const char* euc_jp_bytes(const TextEntry& entry) {
  // A static inside the function is built when control first reaches it, so a run that asks for no
  // EUC-JP text does no conversion. The language makes other threads that arrive meanwhile wait
  // until the constructor has finished, so none sees a half-filled array. Moving it out to
  // namespace scope would convert at each program start and lose that on-demand construction.
  // Being const, it cannot be altered after it is made, which keeps the returned pointers steady.
  static const EucJpTexts made;
  // The pointer refers to storage inside the static object, so the caller must not free it, and
  // repeated calls for the same id give the same address. It stays good until static objects are
  // destroyed at exit; code that runs later than that, such as the destructor of a static made
  // earlier, must not use it. The stored forms have no such limit, since they point at string
  // literals.
  return made.bytes[static_cast<size_t>(entry.id)].c_str();
}

}  // namespace

// Takes effect for later calls only. A pointer fetched earlier keeps its old form: with the
// default in place, text_bytes(Text::kInfoMono) gives the Shift-JIS bytes, and after
// set_text_form(TextForm::kEnglish) a new call gives "mono" while the first pointer still shows
// Shift-JIS. The value is stored without a check. Choose the form before the first output and
// before starting threads, or one run may mix encodings.
void set_text_form(TextForm form) { g_form = form; }

// Returns the current choice by value, which is TextForm::kShiftJis until set_text_form has been
// called. A caller can keep the result and pass it to the two-argument text_bytes, so that a group
// of texts stays in one form, or hand it back to set_text_form to restore the earlier choice. As a
// plain read of g_form, it follows the same rule about setting the form before threads run.
TextForm text_form() { return g_form; }

// Looks at the form passed in and not at g_form, so a caller can get a particular encoding without
// disturbing the shared setting. The result is a null-terminated string that is not null on any
// path and that the caller does not own. Texts come back exactly as the table has them: the N in
// "N-bit" or in "converted N, skipped N, failed N, passed over N" is still the letter, so putting
// numbers in is left to the caller.
const char* text_bytes(Text id, TextForm form) {
  // A search from the top, since nothing requires the rows to follow the order of the enum;
  // indexing kTexts by id would be right only if they did. For example, asking for
  // Text::kSignSigned passes over 16 rows and stops at the seventeenth. The table is small and the
  // cost is a few integer comparisons, but code that needs one text many times can keep the
  // pointer instead of asking again.
  for (const TextEntry& entry : kTexts) {
    // Rows with another id are passed over, and the rest of the loop body then returns on both of
    // its paths. So the first matching row settles the answer, and later rows are not looked at
    // even when the wanted column in that row is null.
    if (entry.id != id) continue;
    // This has to come before the choice of column below. EUC-JP has no column, and the last
    // branch of that choice takes whatever is neither UTF-8 nor English, so without this test an
    // EUC-JP request would receive Shift-JIS bytes. It passes the row on rather than the id, which
    // saves a second search.
    if (form == TextForm::kEucJp) return euc_jp_bytes(entry);
    // Two forms are tested by name and the remaining case falls to Shift-JIS, which covers
    // TextForm::kShiftJis as well as a value the code does not know. For Text::kInfoStereo, kUtf8
    // gives ステレオ, kEnglish gives "stereo", and kShiftJis reaches the last branch. A form added to
    // the enum needs its own branch here, or its own test above as EUC-JP has; the compiler would
    // accept the code without one and Shift-JIS bytes would come out.
    const char* bytes = form == TextForm::kUtf8      ? entry.utf8
                        : form == TextForm::kEnglish ? entry.english
                                                     : entry.sjis;
    // A row written with fewer strings still compiles, because the members left out of an
    // aggregate are set to null. This turns such a null into an empty string, so callers can print
    // the result or build a std::string from it without a test. There is no fallback to another
    // column: an entry lacking its English text would print as nothing, not in Japanese.
    return bytes != nullptr ? bytes : "";
  }
  // Reached when no row has the id, for instance if Text::kCount itself, which serves as the
  // number of texts, were passed. The answer is the same empty string that a null column gives, so
  // a caller cannot tell the two cases apart, and no error is raised. The literal has static
  // storage, so returning its address is fine.
  return "";
}

// Reads g_form afresh on each call, so the result follows the latest set_text_form. The form is
// copied into the call, and a change made while the search runs cannot switch columns halfway.
// Code that must produce a fixed encoding, whatever the user's setting, should call the
// two-argument version instead.
const char* text_bytes(Text id) { return text_bytes(id, g_form); }

// Tells whoever reports a failure what the message is about, apart from its wording. Similar
// messages can differ here: kRateRange and kInputRate both say that a sampling rate is not
// supported, but the first concerns an argument and the second the input. Likewise kInputExtension
// gives kInput while kInputOpen gives kInputReason. The form plays no part, so the answer is the
// same in each language, and a new message needs its subject chosen with its text.
TextSubject text_subject(Text id) {
  // The same first-match search as in text_bytes, so for a given id the subject and the stored
  // texts come from one row. Keeping the subject in the table, and not in a separate switch, means
  // that adding a row supplies both together.
  for (const TextEntry& entry : kTexts)
    if (entry.id == id) return entry.subject;
  // An id without a row gets the same answer as titles, labels and messages such as kNoMemory,
  // whose rows say kNone. A caller therefore treats an unknown id as a text that concerns no
  // particular file or argument, and cannot use this result to find out whether the id is in the
  // table.
  return TextSubject::kNone;
}

}  // namespace rpkt
