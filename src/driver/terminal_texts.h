// The texts a terminal gets, by the language and the character set of the
// user's locale (platform/console.h):
//
// - Japanese ("ja...") and no language ("C", "POSIX", nothing set): the
//   Japanese texts, in UTF-8 where the locale's character set is UTF-8,
//   else as Shift-JIS bytes;
// - any other language: the English texts.
//
// Files and pipes get the Shift-JIS bytes whatever the locale says.
#ifndef RPKT_DRIVER_TERMINAL_TEXTS_H_
#define RPKT_DRIVER_TERMINAL_TEXTS_H_

#include "common/texts.h"

namespace rpkt {

TextForm terminal_text_form();

// For a console that is a terminal: its texts take terminal_text_form, and
// where the language came from the locale, failures say what failed
// (driver/failure_text.h).
void choose_terminal_texts();

}  // namespace rpkt

#endif  // RPKT_DRIVER_TERMINAL_TEXTS_H_
