// The extension table: which code a name selects, what each code means, and
// the fixed-family member chosen for a stream's channels and rate.
#include "formats/extension_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace rpkt {
namespace {

struct Row {
  const char* extension;
  FormatCode code;
  SampleCoding coding;
  int channels;
  RateCode rate;
};

// Every row, written out here rather than derived, so a slip in the
// program's table shows.
// clang-format off
const Row kRows[] = {
    {".M44", 0, kCoding16High, 1, 44100}, {".P44", 0, kCoding16High, 1, 44100},
    {".S44", 1, kCoding16High, 2, 44100}, {".M32", 2, kCoding16High, 1, 32000},
    {".P32", 2, kCoding16High, 1, 32000}, {".S32", 3, kCoding16High, 2, 32000},
    {".M48", 4, kCoding16High, 1, 48000}, {".P48", 4, kCoding16High, 1, 48000},
    {".S48", 5, kCoding16High, 2, 48000}, {".M22", 6, kCoding16High, 1, 22050},
    {".S22", 7, kCoding16High, 2, 22050}, {".M16", 8, kCoding16High, 1, 16000},
    {".S16", 9, kCoding16High, 2, 16000}, {".M24", 10, kCoding16High, 1, 24000},
    {".S24", 11, kCoding16High, 2, 24000}, {".PC8", 16, kCoding8Bit, 0, 0},
    {".PHL", 17, kCoding16High, 0, 0},   {".P16", 18, kCoding16Low, 0, 0},
};
// clang-format on

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(c));
  return text;
}

// Everything but the character after the dot lower-cased: ".PHL" -> ".Phl".
std::string mixed(std::string text) {
  text = lower(text);
  text[1] = static_cast<char>(std::toupper(text[1]));
  return text;
}

TEST(ExtensionTable, EveryRowInAnyCase) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.extension);
    const std::string ext = row.extension;
    EXPECT_EQ(classify_extension("TAKE1" + ext), row.code);
    EXPECT_EQ(classify_extension("take1" + lower(ext)), row.code);
    EXPECT_EQ(classify_extension("Take1" + mixed(ext)), row.code);
    EXPECT_EQ(classify_extension("Take1" + lower(mixed(ext).substr(0, 2)) +
                                 ext.substr(2)),
              row.code);

    const FormatEntry* entry = find_format(row.code);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->coding, row.coding);
    EXPECT_EQ(entry->channels, row.channels);
    EXPECT_EQ(entry->rate, row.rate);
    EXPECT_EQ(entry->sign, kSigned);
  }
}

struct NameCase {
  const char* name;
  FormatCode code;
};

const NameCase kNameCases[] = {
    {"SONG.WAV", kFormatWAV},
    {"song.wav", kFormatWAV},
    {"SONG.wave", kFormatWAV},  // only the dot and three characters count
    {"SONG.flac", kFormatFLAC},
    {"SONG.FLA", kFormatFLAC},
    {"take.Flac", kFormatFLAC},
    {"take.aif", kFormatAIFF},
    {"TAKE.AIFF", kFormatAIFF},
    {"take.Aifc", kFormatAIFF},
    {"OUT.FL", kNoFormat},
    {"X.S44X", 1},
    {"  X.M22", 6},  // leading blanks are skipped
    {"C:\\PCM.DIR\\A.B.P16", 18},
    {"\x95\x5C.PC8", 16},  // 0x5C inside a double-byte character
    {".S44", 1},
    {"LONGNAME123.S44", 1},
    {"NOEXT", kNoFormat},
    {"OUT.RAW", kNoFormat},
    {"OUT.", kNoFormat},
    {"OUT.M4", kNoFormat},
    {"OUT.P22", kNoFormat},  // the P form exists only for 32, 44 and 48
    {"OUT.P24", kNoFormat},
    {"C:\\PCM.DIR\\TAKE1", kNoFormat},
    {"DIR.S44/NAME", kNoFormat},
    {"OUT.S4\xE9", kNoFormat},  // no Latin-1 case folding
    {"", kNoFormat},
};

TEST(ClassifyExtension, Names) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(classify_extension(c.name), c.code);
  }
}

TEST(FindFormat, CodesNoEntryHolds) {
  for (FormatCode code : {-1, 12, 15, 19, 31, 35})
    EXPECT_EQ(find_format(code), nullptr) << code;
  ASSERT_NE(find_format(kFormatWAV), nullptr);
  EXPECT_STREQ(find_format(kFormatWAV)->extension, ".WAV");
  ASSERT_NE(find_format(kFormatFLAC), nullptr);
  EXPECT_STREQ(find_format(kFormatFLAC)->extension, ".FLA");
}

TEST(RateForHz, OneTo384Kilohertz) {
  for (uint32_t hz : {1000u, 4000u, 7999u, 11025u, 44101u, 96000u, 384000u})
    EXPECT_EQ(rate_for_hz(hz), static_cast<RateCode>(hz)) << hz;
  for (uint32_t other : {0u, 441u, 999u, 384001u, 0xFFFFFFFFu})
    EXPECT_EQ(rate_for_hz(other), 0) << other;
}

struct OutputCase {
  RateCode rate;
  const char* mono;
  FormatCode mono_code;
  const char* stereo;
  FormatCode stereo_code;
};

// clang-format off
const OutputCase kOutputCases[] = {
    {16000, "M16", 8, "S16", 9},  {22050, "M22", 6, "S22", 7},
    {24000, "M24", 10, "S24", 11}, {32000, "M32", 2, "S32", 3},
    {44100, "M44", 0, "S44", 1},  {48000, "M48", 4, "S48", 5},
    {0, "M44", 0, "S44", 1},
    // Exact multiples and divisors, the nearest by ratio.
    {96000, "M48", 4, "S48", 5},   {192000, "M48", 4, "S48", 5},
    {88200, "M44", 0, "S44", 1},   {176400, "M44", 0, "S44", 1},
    {11025, "M22", 6, "S22", 7},   {8000, "M16", 8, "S16", 9},
    {64000, "M32", 2, "S32", 3},   {12000, "M24", 10, "S24", 11},
    {384000, "M48", 4, "S48", 5},  {4000, "M16", 8, "S16", 9},
    {1000, "M16", 8, "S16", 9},    {6000, "M24", 10, "S24", 11},
    {7350, "M22", 6, "S22", 7},
    // None exact: the nearest by ratio (27713 Hz lies just above the
    // geometric mean of 24 and 32 kHz).
    {37800, "M44", 0, "S44", 1},   {44101, "M44", 0, "S44", 1},
    {47000, "M48", 4, "S48", 5},   {20000, "M22", 6, "S22", 7},
    {383999, "M48", 4, "S48", 5},  {9000, "M16", 8, "S16", 9},
    {27713, "M32", 2, "S32", 3},   {7999, "M16", 8, "S16", 9},
    {5512, "M16", 8, "S16", 9},    {1001, "M16", 8, "S16", 9},
};
// clang-format on

TEST(OutputExtensionFor, ChannelsAndRate) {
  for (const OutputCase& c : kOutputCases) {
    SCOPED_TRACE(c.rate);
    OutputExtension mono = output_extension_for(1, c.rate);
    EXPECT_STREQ(mono.extension, c.mono);
    EXPECT_EQ(mono.code, c.mono_code);
    for (int channels : {2, 0, 6}) {
      OutputExtension stereo = output_extension_for(channels, c.rate);
      EXPECT_STREQ(stereo.extension, c.stereo);
      EXPECT_EQ(stereo.code, c.stereo_code);
    }
    // The chosen extension must select the code it comes with.
    EXPECT_EQ(classify_extension(std::string("X.") + c.mono), c.mono_code);
    EXPECT_EQ(classify_extension(std::string("X.") + c.stereo), c.stereo_code);
  }
}

}  // namespace
}  // namespace rpkt
