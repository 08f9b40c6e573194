// The line a failure prints: its text, and where a language was chosen
// (driver/terminal_texts.h), the name the failure concerns and the reason
// the system gave, as in
//   cannot open the input file: take.S44 (No such file or directory)
//
// The driver notes each name as soon as it is known (the input's, the
// output's, an argument refused on its own); the platform keeps the
// reason of the last system call that failed (platform/system_error.h).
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

void note_failure_subject(FailureSubject subject, std::string_view name);

// From now on failures name their subject and reason.
void show_failure_details();

std::string failure_text(Text message);

}  // namespace rpkt

#endif  // RPKT_DRIVER_FAILURE_TEXT_H_
