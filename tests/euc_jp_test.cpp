// The EUC-JP bytes made from Shift-JIS ones, against the host's iconv.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "platform/code_page.h"
#include "support/run_binary.h"

namespace rpkt {
namespace {

// Every two-byte character and every half-width katakana that the host's
// Shift-JIS table holds, one by one.
TEST(EucJp, ArithmeticAgreesWithIconvOnEveryCharacter) {
  int compared = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    const bool single = lead >= 0xA1 && lead <= 0xDF;
    for (int trail = single ? 0 : 0x40; trail <= (single ? 0 : 0xFC); ++trail) {
      std::string sjis(1, static_cast<char>(lead));
      if (!single) sjis += static_cast<char>(trail);
      std::string want;
      try {
        want = rpkt_test::recode(sjis, "SHIFT_JIS", "EUC-JP");
      } catch (const std::exception&) {
        continue;  // no character there
      }
      ++compared;
      ASSERT_EQ(euc_jp_from_shift_jis(sjis), want) << lead << " " << trail;
    }
  }
  // JIS X 0208 holds 6879 characters, and there are 63 katakana.
  EXPECT_GE(compared, 6879 + 63);
}

TEST(EucJp, KeepsAsciiAndMarksWhatItCannotMake) {
  const struct {
    std::string sjis;
    std::string euc;
  } kCases[] = {
      {"rpkt: -.S44 \\ ~\n", "rpkt: -.S44 \\ ~\n"},
      {"\xb1\x82\xa0", "\x8e\xb1\xa4\xa2"},  // ｱあ
      {"\x81", "?"},                         // a lead byte at the end
      {"\x81\x7f", "?\x7f"},                 // a trail byte out of range
      {"\x82\x3f", "??"},
      {"\x80\xa0\xfd", "???"},       // no character starts so
      {"\xf0\x40\xfa\x40", "?@?@"},  // user-defined, vendor rows
  };
  for (const auto& c : kCases) EXPECT_EQ(euc_jp_from_shift_jis(c.sjis), c.euc);
}

}  // namespace
}  // namespace rpkt
