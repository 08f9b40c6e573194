/*
 * Turns the locale's language and character set into a text form; an unset language takes the
 * Japanese forms but turns on no failure details.
 */
#include "driver/terminal_texts.h"

#include "driver/failure_text.h"
#include "platform/console.h"

namespace rpkt {

TextForm terminal_text_form() {
  if (console_language() == ConsoleLanguage::kEnglish)
    return TextForm::kEnglish;
  return console_charset_is_utf8() ? TextForm::kUtf8 : TextForm::kShiftJis;
}

void choose_terminal_texts() {
  set_text_form(terminal_text_form());
  if (console_language() != ConsoleLanguage::kUnset) show_failure_details();
}

}  // namespace rpkt
