// Names for every Japanese text the tool prints on standard output.
//
// The Shift-JIS bytes themselves are kept in one table in the driver
// (driver/texts.cpp); text_bytes returns the NUL-terminated bytes for an id.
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
  kWavHeaderShort,
  kWavRate,
  kOutputWrite,
  kInputRead,
  kSameFile,
  kInputReportTitle,
  kOutputReportTitle,
  kSignPrefix,
  kSignUnsigned,
  kSignSigned,
  kCount
};

const char* text_bytes(Text id);

}  // namespace rpkt

#endif  // RPKT_COMMON_TEXTS_H_
