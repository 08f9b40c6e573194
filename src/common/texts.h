// Names for every text the tool prints on its console.
//
// Each text is kept in one table in the driver (driver/texts.cpp) with
// its subject, as Shift-JIS bytes, as UTF-8 text and in English; its EUC-JP
// bytes are made from the Shift-JIS ones. text_bytes returns the
// NUL-terminated bytes for an id in the run's form: the Shift-JIS bytes
// unless the run chose another form (by the locale's language and character
// set) before printing anything. A text missing from a column comes back
// empty.
#ifndef RPKT_COMMON_TEXTS_H_
#define RPKT_COMMON_TEXTS_H_

namespace rpkt {

enum class Text {
  kNoMemory,
  kTooManyNames,
  kInputOpen,
  kOutputOpen,
  kOutputExtension,
  kInputExtension,
  kWavHeader,
  kWavRate,
  kWavFormat,
  kOutputWrite,
  kInputRead,
  kSameFile,
  kInterrupted,
  kInputReportTitle,
  kOutputReportTitle,
  kSignUnsigned,
  kSignSigned,
  kNoBandLimited,
  kFlacHeader,
  kFlacFormat,
  kFlacRate,
  kFlacNotBuilt,
  kUnknownOption,
  kOutputExists,
  kRateRange,
  kAiffHeader,
  kAiffFormat,
  kAiffRate,
  kHelp,  // the full help of "--help"
  kWavDataShort,
  kAiffDataShort,
  kInputHeader,
  kInputNotFromStream,
  kInputDataShort,
  kInputFormat,
  kInputRate,
  kFormatNotBuilt,
  // A batch's closing line: four counts, each written "N" in the table
  // (driver/batch_summary.h).
  kBatchSummary,
  // "--info"'s labels, and the findings of the layout check.
  kInfoFormat,
  kInfoChannels,
  kInfoRate,
  kInfoFrames,
  kInfoDuration,
  kInfoTag,
  kInfoUnknown,
  kInfoFinding,
  kInfoBetter,
  // The words of its format line and of a layout: "N-bit integer in N,
  // little-endian", "headerless S44: N-bit signed, big-endian", "mono".
  // A row with an "N" is filled with a number there; no byte of the
  // table's Shift-JIS or EUC-JP characters is an 'N'.
  kInfoBits,
  kInfoInteger,
  kInfoFloat,
  kInfoBitsIn,
  kInfoSeparator,
  kInfoLittleEndian,
  kInfoBigEndian,
  kInfoHeaderless,
  kInfoSignedBits,
  kInfoUnsignedBits,
  kInfoMono,
  kInfoStereo,
  kFindingByteOrder,
  kFindingSign,
  kFindingWidth,
  kFindingChannels,
  kFindingDualMono,
  kFindingSignature,
  kFindingSilence,
  kFindingClipping,
  kChannels,
  kReportChannels,  // after a count of more than two: "6ch"
  kCount
};

// What a text concerns as a failure: the name that follows it where
// failures are told in detail (the input's, the output's, or the argument
// refused), and whether the reason the system gave for a failed open,
// read or write follows that, or the detail a format's reader noted
// (common/failure_detail.h). kNone for the texts that are no failure of
// a name (no memory, a build without a part, the report's words).
enum class TextSubject {
  kNone,
  kInput,
  kInputReason,
  kInputDetail,  // the input, then the detail a reader noted
  kOutput,
  kOutputReason,
  kArgument,
};

TextSubject text_subject(Text id);

// The Japanese texts as Shift-JIS bytes, as UTF-8 or as EUC-JP bytes, or
// the English ones.
enum class TextForm { kShiftJis, kUtf8, kEnglish, kEucJp };

void set_text_form(TextForm form);
TextForm text_form();

const char* text_bytes(Text id);
const char* text_bytes(Text id, TextForm form);

}  // namespace rpkt

#endif  // RPKT_COMMON_TEXTS_H_
