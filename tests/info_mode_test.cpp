// Info mode's command line, its format, layout, channels and duration
// texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/arguments.h"
#include "driver/info/input_info.h"

namespace rpkt {
namespace {

// The position of an option decides its effect: -m and -r11025 stand before a.PHL and set the
// input side, while -s stands after it and changes neither side. --json comes last and still
// counts.
TEST(InfoMode, EveryNameIsAnInputAndRunsAfterTheFirstAreSkipped) {
  std::vector<std::string> args = {"rpkt", "-m",    "-r11025", "a.PHL",
                                   "-s",   "b.WAV", "c.S44",   "--json"};
  // These pointers lead into the strings of args, so args must stay alive and unchanged until the
  // last use of argv. No null pointer ends the list; the count passed with it is its only bound.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  ConvSettings settings;
  CommandLine line;
  read_command_line(static_cast<int>(argv.size()), argv.data(), settings, line);
  // No option besides --json asks for info mode here.
  EXPECT_TRUE(line.info);
  EXPECT_TRUE(line.json);
  EXPECT_FALSE(line.check_only);
  EXPECT_EQ(line.names, (std::vector<std::string>{"a.PHL", "b.WAV", "c.S44"}));
  EXPECT_EQ(settings.channels[kInputSide], 1);
  EXPECT_EQ(settings.rate[kInputSide], 11025);
  EXPECT_EQ(settings.channels[kOutputSide], 0);
  // A lone standard input is described, not converted to standard output.
  EXPECT_FALSE(output_is_standard(static_cast<int>(argv.size()), argv.data()));
}

// One input's properties and the line expected for it in each language. The extension doubles as
// the headerless flag, which the loop derives from its being non-null.
struct FormatCase {
  const char* container;
  bool decoded;
  const char* extension;  // headerless inputs; nullptr for the others
  SampleCoding coding;
  // May be less than the coding's width: 12 bits in kCoding16Low must read "12-bit integer in 16".
  int bits;
  SignMode sign;
  const char* english;
  const char* japanese;  // the UTF-8 form
};

// Every shape of the format line, in the English texts and the Japanese
// ones.
TEST(InfoMode, FormatLineFollowsTheTextsForm) {
  const FormatCase cases[] = {
      {"WAV", false, nullptr, kCoding24Low, 24, kSigned,
       "WAV, 24-bit integer, little-endian",
       "WAV、24ビット整数、リトルエンディアン"},
      {"WAV", false, nullptr, kCoding16Low, 12, kSigned,
       "WAV, 12-bit integer in 16, little-endian",
       "WAV、12ビット整数（16ビット中）、リトルエンディアン"},
      {"WAV", false, nullptr, kCoding8Bit, 8, kUnsigned,
       "WAV, 8-bit integer, unsigned", "WAV、8ビット整数、符号無し"},
      {"AIFF", false, nullptr, kCodingFloat32High, 32, kSigned,
       "AIFF, 32-bit float, big-endian",
       "AIFF、32ビット浮動小数点、ビッグエンディアン"},
      {"FLAC", true, nullptr, kCoding16Low, 16, kSigned, "FLAC, 16-bit",
       "FLAC、16ビット"},
      {"WAV", false, nullptr, kCodingALaw, 8, kSigned, "WAV, A-law",
       "WAV、A-law"},
      {"headerless", false, "S44", kCoding16High, 16, kSigned,
       "headerless S44: 16-bit signed, big-endian",
       "ヘッダーなし S44: 16ビット符号付き、ビッグエンディアン"},
      {"headerless", false, "PC8", kCoding8Bit, 8, kUnsigned,
       "headerless PC8: 8-bit unsigned", "ヘッダーなし PC8: 8ビット符号無し"},
  };
  // The text form is shared state that outlives this test, so it is saved here and put back at the
  // end. The checks between are EXPECTs, which carry on after a failure and so still reach the
  // restore.
  const TextForm before = text_form();
  for (const FormatCase& c : cases) {
    InputInfo info;
    info.container = c.container;
    info.decoded = c.decoded;
    info.headerless = c.extension != nullptr;
    if (info.headerless) info.extension = c.extension;
    info.coding = c.coding;
    info.bits = c.bits;
    info.sign = c.sign;
    set_text_form(TextForm::kEnglish);
    EXPECT_EQ(format_text(info), c.english);
    set_text_form(TextForm::kUtf8);
    EXPECT_EQ(format_text(info), c.japanese);
  }
  // Sign and rate are left unset, so the expected "signed" and "44100 Hz" also pin RawLayout's
  // defaults.
  RawLayout layout;
  layout.coding = kCoding16Low;
  layout.channels = 2;
  set_text_form(TextForm::kEnglish);
  EXPECT_EQ(layout_text(layout),
            "16-bit signed, little-endian, stereo, 44100 Hz");
  set_text_form(TextForm::kUtf8);
  EXPECT_EQ(layout_text(layout),
            "16ビット符号付き、リトルエンディアン、ステレオ、44100 Hz");
  // The form is still UTF-8 here. With one byte a sample, the text names no byte order.
  layout = {kCoding8Bit, kUnsigned, 1, 22050};
  EXPECT_EQ(layout_text(layout), "8ビット符号無し、モノラル、22050 Hz");
  set_text_form(TextForm::kEnglish);
  EXPECT_EQ(layout_text(layout), "8-bit unsigned, mono, 22050 Hz");
  set_text_form(before);
}

struct ChannelsCase {
  int channels;
  uint32_t mask;
  const char* text;
};

// 0x60F has bits 0 to 3, 9 and 10 set, so BL and BR (bits 4 and 5) are missing from its names.
// Plain mono and stereo masks give the count alone, and the count need not match the number of
// names.
TEST(InfoMode, ChannelsNameTheMasksSpeakersInBitOrder) {
  const ChannelsCase cases[] = {
      {1, 0x4, "1"},
      {2, 0x3, "2"},
      {6, 0x60F, "6 (0x60F: FL FR FC LFE SL SR)"},
      {6, 0, "6"},  // an AIFF input's: no positions
      {8, 0x3FFFF,
       "8 (0x3FFFF: FL FR FC LFE BL BR FLC FRC BC SL SR TC TFL TFC TFR TBL "
       "TBC TBR)"},
      // Bits past top back right have no name.
      {3, 0x80040003, "3 (0x80040003: FL FR)"},
      {3, 0x40000, "3 (0x40000)"},
  };
  for (const ChannelsCase& c : cases) {
    InputInfo info;
    info.channels = c.channels;
    info.channel_mask = c.mask;
    EXPECT_EQ(channels_text(info), c.text) << c.mask;
  }
}

struct DurationCase {
  uint64_t frames;
  RateCode rate;
  const char* text;
};

// At 44100 Hz, 22 frames last 0.499 ms and round to 0, while 23 last 0.522 ms and round to 1. One
// frame short of an hour at 48000 Hz must carry through seconds and minutes into the hours.
// UINT64_MAX frames would overflow 64 bits if multiplied by 1000 before dividing by the rate.
TEST(InfoMode, DurationRoundsToTheMillisecondAndCarries) {
  const DurationCase cases[] = {
      {0, 44100, "0:00:00.000"},
      {66150, 44100, "0:00:01.500"},
      {44099, 44100, "0:00:01.000"},  // 999.98 ms rounds up into a second
      {22, 44100, "0:00:00.000"},
      {23, 44100, "0:00:00.001"},
      {48000ULL * 3599 + 47999, 48000, "1:00:00.000"},
      {1000ULL * 360000, 1000, "100:00:00.000"},
      {UINT64_MAX, 384000, "13343998895:54:45.291"},
  };
  for (const DurationCase& c : cases)
    EXPECT_EQ(duration_text(c.frames, c.rate), c.text) << c.frames;
}

}  // namespace
}  // namespace rpkt
