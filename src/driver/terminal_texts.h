// The texts the console gets, terminal, file or pipe alike, by the language
// and the character set of the user's locale (platform/console.h):
//
// - Japanese ("ja..."): the Japanese texts in the locale's character set,
//   UTF-8, EUC-JP or else Shift-JIS;
// - any other language: the English texts;
// - no language ("C", "POSIX", nothing set): the Japanese texts with
//   nothing added, on a terminal in its character set as for Japanese,
//   anywhere else as the Shift-JIS bytes they have always been.
//
// Progress off a terminal stays '*' marks in every language
// (driver/progress.h).
#ifndef RPKT_DRIVER_TERMINAL_TEXTS_H_
#define RPKT_DRIVER_TERMINAL_TEXTS_H_

#include <string>
#include <string_view>

#include "common/texts.h"
#include "platform/console.h"

namespace rpkt {

// The rule above, for a console that is a terminal or not.
TextForm text_form_for(ConsoleLanguage language, ConsoleCharset charset,
                       bool terminal);

// The form of texts on a console that is a terminal or not, by the locale.
TextForm console_text_form(bool terminal);

// Before the first text: the console's texts take console_text_form, and
// where a language was chosen, failures say what failed
// (driver/failure_text.h).
void choose_console_texts();

// The character set of a text form; the English texts are plain ASCII,
// among which a name is UTF-8 where it is anything else.
ConsoleCharset charset_of_form(TextForm form);

// `name` as it is printed among texts of the run's form (console_name).
std::string printed_name(std::string_view name);

}  // namespace rpkt

#endif  // RPKT_DRIVER_TERMINAL_TEXTS_H_
