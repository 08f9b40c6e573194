/*
 * Picks the form of the console's texts and converts names to match. choose_console_texts stores
 * the choice through set_text_form, and printed_name reads it back through text_form, so a name
 * printed before the choice is made may not match the texts after it.
 */
#include "driver/terminal_texts.h"

#include "driver/failure_text.h"

namespace rpkt {

TextForm text_form_for(ConsoleLanguage language, ConsoleCharset charset,
                       bool terminal) {
  if (language == ConsoleLanguage::kEnglish) return TextForm::kEnglish;
  // Off a terminal with no language set, the character set is not looked at: even kUtf8 gives
  // Shift-JIS here, while on a terminal it gives UTF-8.
  if (language == ConsoleLanguage::kUnset && !terminal)
    return TextForm::kShiftJis;
  switch (charset) {
    case ConsoleCharset::kUtf8: return TextForm::kUtf8;
    case ConsoleCharset::kEucJp: return TextForm::kEucJp;
    case ConsoleCharset::kShiftJis: break;
  }
  return TextForm::kShiftJis;
}

TextForm console_text_form(bool terminal) {
  return text_form_for(console_language(terminal), console_charset(terminal),
                       terminal);
}

void choose_console_texts() {
  const bool terminal = console_is_terminal();
  set_text_form(console_text_form(terminal));
  if (console_language(terminal) != ConsoleLanguage::kUnset)
    show_failure_details();
}

ConsoleCharset charset_of_form(TextForm form) {
  switch (form) {
    case TextForm::kShiftJis: return ConsoleCharset::kShiftJis;
    case TextForm::kEucJp: return ConsoleCharset::kEucJp;
    case TextForm::kUtf8:
    case TextForm::kEnglish: break;
  }
  return ConsoleCharset::kUtf8;
}

std::string printed_name(std::string_view name) {
  return console_name(name, charset_of_form(text_form()));
}

}  // namespace rpkt
