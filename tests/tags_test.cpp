// Tags in-process: LIST/INFO bodies read entry by entry (ids mapped or
// passed over, odd sizes, a body cut short, text in UTF-8, in code page
// 932 or in neither), the LIST chunk written from the fields, and AIFF
// text chunks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/tags/aiff_texts.h"
#include "formats/tags/info_list.h"
#include "formats/tags/tag_names.h"

namespace rpkt {

bool operator==(const Tag& a, const Tag& b) {
  return a.name == b.name && a.value == b.value;
}

}  // namespace rpkt

namespace rpkt_test {
namespace {

using rpkt::Tag;
using rpkt::Tags;

std::string le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8),
          static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

std::string entry(const char* id, const std::string& text) {
  std::string out =
      std::string(id, 4) + le32(static_cast<uint32_t>(text.size()));
  out += text;
  if (text.size() & 1) out += '\0';
  return out;
}

Tags read(const std::string& body) {
  Tags tags;
  rpkt::read_info_list(reinterpret_cast<const uint8_t*>(body.data()),
                       body.size(), tags);
  return tags;
}

TEST(InfoList, EntriesMapAndDecode) {
  // "タイトル" in code page 932, and bytes that are neither UTF-8 nor it.
  const std::string sjis = "\x83\x5e\x83\x43\x83\x67\x83\x8b";
  const std::string body =
      "INFO" + entry("INAM", sjis + '\0') + entry("IART", "Ann\0") +
      entry("ISBJ", "not mapped") +
      entry("ICMT", std::string("\x85\x40\0", 3)) + entry("ITRK", "4") +
      entry("ICRD", "") + entry("IGNR", "Rock\0pad");
  const std::vector<Tag> expected = {{"TITLE", "タイトル"},
                                     {"ARTIST", "Ann"},
                                     {"TRACKNUMBER", "4"},
                                     {"GENRE", "Rock"}};
  EXPECT_EQ(read(body).fields, expected);
  // Cut inside an entry: what came before it stays.
  EXPECT_EQ(read(body.substr(0, body.size() - 3)).fields,
            std::vector<Tag>(expected.begin(), expected.end() - 1));
  EXPECT_TRUE(read("adtl" + entry("INAM", "x")).fields.empty());
}

TEST(InfoList, WrittenInTheOrderOfTheMapping) {
  Tags tags;
  tags.fields = {{"ARTIST", "Bo"},          {"TITLE", "Song"},
                 {"MOOD", "calm"},          {"DESCRIPTION", "About"},
                 {"TITLE", "Second title"}, {"TRACKNUMBER", "12"}};
  const std::string body = "INFO" + entry("INAM", std::string("Song\0", 5)) +
                           entry("IART", std::string("Bo\0", 3)) +
                           entry("ICMT", std::string("About\0", 6)) +
                           entry("IPRT", std::string("12\0", 3));
  EXPECT_EQ(rpkt::build_info_list(tags),
            "LIST" + le32(static_cast<uint32_t>(body.size())) + body);
  EXPECT_EQ(read(body).fields.size(), 4u);
  tags.fields = {{"MOOD", "calm"}};
  EXPECT_EQ(rpkt::build_info_list(tags), "");
}

TEST(TagText, Utf8OrCodePage932OrNothing) {
  const struct {
    std::string bytes;
    bool kept;
    std::string value;
  } cases[] = {
      {"plain", true, "plain"},
      {"caf\xc3\xa9", true, "café"},
      {"\x83\x5e\x83\x43", true, "タイ"},
      {"\xc0\xaf", true, "ﾀｯ"},     // an overlong '/': CP932 half-width kana
      {"\xed\xa0\x80", false, ""},  // a surrogate, and CP932 cut short
      {"", false, ""},
      {std::string("\0abc", 4), false, ""},
  };
  for (const auto& c : cases) {
    std::string value;
    EXPECT_EQ(rpkt::text_value(c.bytes, value), c.kept) << c.bytes;
    if (c.kept) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(AiffTexts, ChunksMapToFields) {
  std::vector<rpkt::AiffText> texts(4);
  const char* const ids[] = {"NAME", "(c) ", "COMT", "ANNO"};
  const char* const bodies[] = {"Name", "Me", "x", "Note"};
  for (size_t i = 0; i < texts.size(); ++i) {
    std::copy(ids[i], ids[i] + 5, texts[i].id);
    texts[i].bytes = bodies[i];
  }
  Tags tags;
  rpkt::read_aiff_texts(texts, tags);
  const std::vector<Tag> expected = {
      {"TITLE", "Name"}, {"COPYRIGHT", "Me"}, {"COMMENT", "Note"}};
  EXPECT_EQ(tags.fields, expected);
}

}  // namespace
}  // namespace rpkt_test
