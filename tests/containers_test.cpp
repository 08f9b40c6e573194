// The table of containers agrees with the extension table and the text
// table: a row that did not would select nothing, or fail with a text
// that names no file.
#include "formats/containers.h"

#include <gtest/gtest.h>

#include <string>

#include "common/texts.h"
#include "formats/extension_table.h"

namespace rpkt {
namespace {

// Every code of the extension table selects one row, and no other code
// selects any: a code in two rows would be found in the first alone.
TEST(Containers, EachExtensionCodeSelectsOneRow) {
  for (const Container* row : containers()) {
    SCOPED_TRACE(row->name);
    ASSERT_GT(row->code_count, 0u);
    for (size_t i = 0; i < row->code_count; ++i) {
      EXPECT_NE(find_format(row->codes[i]), nullptr) << row->codes[i];
      EXPECT_EQ(container_for(row->codes[i]), row) << row->codes[i];
    }
  }
  for (FormatCode code = -1; code <= 64; ++code)
    EXPECT_EQ(find_format(code) != nullptr, container_for(code) != nullptr)
        << code;
}

// A row's failures concern its input, told alone or with the reason or
// the detail that follows, and each is in every form.
TEST(Containers, EveryTextARowNamesConcernsTheInput) {
  for (const Container* row : containers()) {
    SCOPED_TRACE(row->name);
    const ContainerTexts& t = row->texts;
    for (Text id : {t.header, t.format, t.rate, t.cut_short}) {
      if (id == kNoText) continue;
      SCOPED_TRACE(static_cast<int>(id));
      const TextSubject subject = text_subject(id);
      EXPECT_TRUE(subject == TextSubject::kInput ||
                  subject == TextSubject::kInputReason ||
                  subject == TextSubject::kInputDetail);
      for (TextForm form : {TextForm::kShiftJis, TextForm::kUtf8,
                            TextForm::kEnglish, TextForm::kEucJp})
        EXPECT_STRNE(text_bytes(id, form), "");
    }
  }
}

// The help's list of formats names the extension of each row's codes, in
// each language.
TEST(Containers, EveryCodeIsInTheHelp) {
  for (TextForm form : {TextForm::kShiftJis, TextForm::kEnglish}) {
    const std::string help = text_bytes(Text::kHelp, form);
    for (const Container* row : containers())
      for (size_t i = 0; i < row->code_count; ++i) {
        const std::string extension = find_format(row->codes[i])->extension;
        EXPECT_NE(help.find(" " + extension + " "), std::string::npos)
            << row->name << " " << extension;
      }
  }
}

}  // namespace
}  // namespace rpkt
