// The form of the console's texts by the locale's variables, and the
// EUC-JP texts, against the host's iconv.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <exception>
#include <optional>
#include <string>

#include "common/texts.h"
#include "driver/terminal_texts.h"
#include "platform/console.h"
#include "support/run_binary.h"

namespace rpkt {
namespace {

// The locale's variables as a case sets them, and as they were after it.
class LocaleVariables {
 public:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LC_CTYPE",
                                           "LANG"};

  LocaleVariables() {
    for (int i = 0; i < 4; ++i) {
      const char* value = getenv(kNames[i]);
      if (value != nullptr) saved_[i] = value;
    }
  }
  ~LocaleVariables() {
    for (int i = 0; i < 4; ++i)
      set(i, saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  LocaleVariables(const LocaleVariables&) = delete;
  LocaleVariables& operator=(const LocaleVariables&) = delete;

  // nullptr: not set.
  static void set(int i, const char* value) {
    if (value == nullptr)
      unsetenv(kNames[i]);
    else
      setenv(kNames[i], value, 1);
  }

 private:
  std::optional<std::string> saved_[4];
};

struct LocaleCase {
  const char* lc_all;
  const char* lc_messages;
  const char* lc_ctype;
  const char* lang;
  TextForm off_terminal;  // a file or a pipe
  TextForm on_terminal;
  bool named;  // a language was chosen: failures name what failed
};

constexpr TextForm kSjis = TextForm::kShiftJis;
constexpr TextForm kUtf8 = TextForm::kUtf8;
constexpr TextForm kEuc = TextForm::kEucJp;
constexpr TextForm kEnglish = TextForm::kEnglish;

const LocaleCase kLocales[] = {
    // Nothing, "C" or "POSIX": the Shift-JIS bytes off a terminal, and on
    // one the terminal's character set.
    {nullptr, nullptr, nullptr, nullptr, kSjis, kSjis, false},
    {"C", nullptr, nullptr, "ja_JP.UTF-8", kSjis, kSjis, false},
    {"POSIX", nullptr, nullptr, nullptr, kSjis, kSjis, false},
    {nullptr, nullptr, "C.UTF-8", "C", kSjis, kUtf8, false},
    {"", "", "ja_JP.eucJP", "", kSjis, kEuc, false},
    // Japanese in the character set of LC_ALL, LC_CTYPE or LANG.
    {nullptr, nullptr, nullptr, "ja_JP.UTF-8", kUtf8, kUtf8, true},
    {"ja_JP.utf8", nullptr, nullptr, "en_US.UTF-8", kUtf8, kUtf8, true},
    {nullptr, nullptr, nullptr, "ja_JP.eucJP", kEuc, kEuc, true},
    {nullptr, nullptr, nullptr, "ja_JP.EUCJP@cjk", kEuc, kEuc, true},
    {nullptr, nullptr, nullptr, "ja_JP.EUC-JP", kEuc, kEuc, true},
    {nullptr, nullptr, nullptr, "ja_JP.SJIS", kSjis, kSjis, true},
    {nullptr, nullptr, nullptr, "ja_JP", kSjis, kSjis, true},
    {nullptr, nullptr, nullptr, "ja", kSjis, kSjis, true},
    {nullptr, "ja_JP.UTF-8", nullptr, "en_US.UTF-8", kUtf8, kUtf8, true},
    {nullptr, "ja_JP.UTF-8", "ja_JP.eucJP", "en_US.UTF-8", kEuc, kEuc, true},
    {"", nullptr, nullptr, "ja_JP.eucJP", kEuc, kEuc, true},
    // English for any other language, whatever the character set.
    {nullptr, nullptr, nullptr, "en_US.UTF-8", kEnglish, kEnglish, true},
    {nullptr, nullptr, nullptr, "C.UTF-8", kEnglish, kEnglish, true},
    {nullptr, nullptr, nullptr, "de_DE.eucJP", kEnglish, kEnglish, true},
    {nullptr, nullptr, nullptr, "jp_JP.UTF-8", kEnglish, kEnglish, true},
    {nullptr, "en_GB", "ja_JP.UTF-8", "ja_JP.UTF-8", kEnglish, kEnglish, true},
    {"", "", "", "fr_FR", kEnglish, kEnglish, true},
};

TEST(ConsoleTexts, LocaleVariablesChooseTheForm) {
  LocaleVariables restore;
  for (const LocaleCase& c : kLocales) {
    const char* values[] = {c.lc_all, c.lc_messages, c.lc_ctype, c.lang};
    for (int i = 0; i < 4; ++i) LocaleVariables::set(i, values[i]);
    SCOPED_TRACE(std::string("LC_ALL=") + (c.lc_all ? c.lc_all : "-") +
                 " LC_MESSAGES=" + (c.lc_messages ? c.lc_messages : "-") +
                 " LC_CTYPE=" + (c.lc_ctype ? c.lc_ctype : "-") +
                 " LANG=" + (c.lang ? c.lang : "-"));
    EXPECT_EQ(console_text_form(false), c.off_terminal);
    EXPECT_EQ(console_text_form(true), c.on_terminal);
    EXPECT_EQ(console_language(false) != ConsoleLanguage::kUnset, c.named);
  }
}

std::string recoded(const std::string& text, const char* from, const char* to) {
  try {
    return rpkt_test::recode(text, from, to);
  } catch (const std::exception& e) {
    return std::string("<") + e.what() + ">";
  }
}

TEST(ConsoleTexts, EucJpTextsAreTheUtf8TextsInEucJp) {
  for (int i = 0; i < static_cast<int>(Text::kCount); ++i) {
    const Text id = static_cast<Text>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(text_bytes(id, TextForm::kEucJp),
              recoded(text_bytes(id, TextForm::kUtf8), "UTF-8", "EUC-JP"));
  }
}

}  // namespace
}  // namespace rpkt
