// The line a failure prints: its text, and where a language was chosen
// (driver/terminal_texts.h), the name the failure concerns and the reason
// the system gave, as in
//   cannot open the input file: take.S44 (No such file or directory)
//
// Each run notes the names in its own FailureSubjects as soon as it knows
// them (the input's, the output's, an argument refused on its own); the
// platform keeps the reason of the last system call that failed
// (platform/system_error.h). Whether the details are shown at all is the
// process's choice, made once with the form of its texts.
// Which name a text concerns is its subject in the text table
// (common/texts.h): the input's texts name the input, the output's texts
// and the same-file text the output, "too many names", "unknown option"
// and a rate option's range the argument. Only the texts of a failed
// open, read or write take the reason, and a reader's header failure the
// detail the reader noted (common/failure_detail.h) in its place. Anywhere else
// the line is the text alone, byte for byte.
#ifndef RPKT_DRIVER_FAILURE_TEXT_H_
#define RPKT_DRIVER_FAILURE_TEXT_H_

#include <string>
#include <string_view>

#include "common/texts.h"

namespace rpkt {

enum class FailureSubject { kInput, kOutput, kArgument };

// The names a run's failures give; each empty until noted.
struct FailureSubjects {
  std::string names[3];  // by FailureSubject

  void note(FailureSubject subject, std::string_view name);
};

// From now on failures name their subject and reason (or, not `shown`, no
// longer do).
void show_failure_details(bool shown = true);

std::string failure_text(Text message, const FailureSubjects& subjects);

}  // namespace rpkt

#endif  // RPKT_DRIVER_FAILURE_TEXT_H_
