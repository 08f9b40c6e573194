// Names for every Japanese text the tool prints on its console.
//
// Each text is kept in one table in the driver (driver/texts.cpp) as
// Shift-JIS bytes and as UTF-8 text. text_bytes returns the NUL-terminated
// bytes for an id in the run's encoding: Shift-JIS unless the run chose
// UTF-8 (for a terminal that reads it) before printing anything.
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
  kSignPrefix,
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
  kCount
};

enum class TextEncoding { kShiftJis, kUtf8 };

void set_text_encoding(TextEncoding encoding);
TextEncoding text_encoding();

const char* text_bytes(Text id);
const char* text_bytes(Text id, TextEncoding encoding);

}  // namespace rpkt

#endif  // RPKT_COMMON_TEXTS_H_
