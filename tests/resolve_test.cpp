// Filling both sides from their format codes, naming the output, and the
// runs that end because a side's format is unknown.
#include "formats/resolve.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/texts.h"
#include "formats/extension_table.h"
#include "support/settings_builder.h"

namespace rpkt {
namespace {

// Headerless sides never touch their file.
File unused_file;
FlacSides unused_flac;
Tags unused_tags;

using rpkt_test::side_of;
using rpkt_test::SideFormat;

// Channels and rate as the options left them; 0 means not given.
ConvSettings with_options(StreamSide side, int channels, RateCode rate) {
  ConvSettings s;
  s.channels[side] = channels;
  s.rate[side] = rate;
  return s;
}

struct InputCase {
  FormatCode code;
  int option_channels;
  RateCode option_rate;
  SideFormat expected;
};

const InputCase kInputCases[] = {
    // The fixed family overwrites whatever the options said.
    {1, 1, 16000, {kCoding16High, 2, 44100, kSigned}},
    {8, 2, 48000, {kCoding16High, 1, 16000, kSigned}},
    {0, 0, 0, {kCoding16High, 1, 44100, kSigned}},
    {11, 0, 0, {kCoding16High, 2, 24000, kSigned}},
    // The open formats keep what was given and fall back to stereo 44.1 kHz.
    {16, 0, 0, {kCoding8Bit, 2, 44100, kSigned}},
    {17, 0, 0, {kCoding16High, 2, 44100, kSigned}},
    {18, 0, 0, {kCoding16Low, 2, 44100, kSigned}},
    {16, 1, 0, {kCoding8Bit, 1, 44100, kSigned}},
    {17, 0, 32000, {kCoding16High, 2, 32000, kSigned}},
    {18, 1, 16000, {kCoding16Low, 1, 16000, kSigned}},
};

TEST(ResolveInputSide, FixedAndOpenCodes) {
  for (const InputCase& c : kInputCases) {
    SCOPED_TRACE(c.code);
    ConvSettings s = with_options(kInputSide, c.option_channels, c.option_rate);
    s.sign[kInputSide] = kUnsigned;  // never kept: these formats are signed
    resolve_input_side(s, c.code, unused_file, unused_flac, unused_tags);
    EXPECT_EQ(side_of(s, kInputSide), c.expected);
    EXPECT_EQ(side_of(s, kOutputSide),
              (SideFormat{kCodingUnset, 0, 0, kSignUnset}));
  }
}

struct OutputCase {
  FormatCode code;
  int option_channels;
  RateCode option_rate;
  SideFormat expected;  // the input is always stereo 44.1 kHz, 8-bit
};

const OutputCase kOutputCases[] = {
    {4, 2, 16000, {kCoding16High, 1, 48000, kSigned}},
    {9, 0, 0, {kCoding16High, 2, 16000, kSigned}},
    {16, 0, 0, {kCoding8Bit, 2, 44100, kSigned}},
    {17, 1, 32000, {kCoding16High, 1, 32000, kSigned}},
    {18, 1, 0, {kCoding16Low, 1, 44100, kSigned}},
    {18, 0, 22050, {kCoding16Low, 2, 22050, kSigned}},
};

TEST(ResolveOutputSide, FixedAndOpenCodes) {
  for (const OutputCase& c : kOutputCases) {
    SCOPED_TRACE(c.code);
    ConvSettings s =
        with_options(kOutputSide, c.option_channels, c.option_rate);
    s.coding[kInputSide] = kCoding8Bit;
    s.channels[kInputSide] = 2;
    s.rate[kInputSide] = 44100;
    s.sign[kInputSide] = kSigned;
    resolve_output_side(s, c.code, unused_file, unused_flac, unused_tags);
    EXPECT_EQ(side_of(s, kOutputSide), c.expected);
    EXPECT_EQ(side_of(s, kInputSide),
              (SideFormat{kCoding8Bit, 2, 44100, kSigned}));
  }
}

TEST(ResolveOutputSide, OpenOutputTakesAMonoInputsValues) {
  ConvSettings s;
  resolve_input_side(s, 8, unused_file, unused_flac,
                     unused_tags);  // mono 16 kHz
  resolve_output_side(s, kFormatP16, unused_file, unused_flac, unused_tags);
  EXPECT_EQ(side_of(s, kOutputSide),
            (SideFormat{kCoding16Low, 1, 16000, kSigned}));
}

struct NamingCase {
  const char* output;
  const char* input;
  int input_channels;
  RateCode input_rate;
  const char* expected_output;
  FormatCode expected_code;
};

const NamingCase kNamingCases[] = {
    // A name the table knows is kept as it is.
    {"OUT.m22", "IN.PC8", 2, 44100, "OUT.m22", 6},
    {"OUT.wave", "IN.S44", 2, 44100, "OUT.wave", kFormatWAV},
    {"OUT.flac", "IN.S44", 2, 44100, "OUT.flac", kFormatFLAC},
    {"take.aif", "IN.S44", 2, 44100, "take.aif", kFormatAIFF},
    // A fixed-family input becomes WAV.
    {"SONG", "SONG.S44", 2, 44100, "SONG.WAV", kFormatWAV},
    {"OUT.RAW", "IN.m16", 1, 16000, "OUT.WAV", kFormatWAV},
    {"LONGNAME123", "LONGNAME123.P48", 1, 48000, "LONGNAME123.WAV", kFormatWAV},
    // Open formats, WAV, FLAC and AIFF pick the member for their channels and
    // rate.
    {"OUT.RAW", "IN.P16", 2, 44100, "OUT.S44", 1},
    {"OUT", "IN.PC8", 1, 16000, "OUT.M16", 8},
    {"OUT.", "IN.PHL", 2, 24000, "OUT.S24", 11},
    {"C:\\PCM.DIR\\VOICE", "VOICE.PC8", 1, 22050, "C:\\PCM.DIR\\VOICE.M22", 6},
    {"SONG", "SONG.WAV", 2, 32000, "SONG.S32", 3},
    {"SONG", "song.wave", 1, 48000, "SONG.M48", 4},
    {"OUT.RAW", "IN.flac", 1, 22050, "OUT.M22", 6},
    {"SONG", "SONG.aiff", 2, 48000, "SONG.S48", 5},
    // An input the table does not know leaves the output unnamed.
    {"OUT", "IN.RAW", 2, 44100, "OUT", kNoFormat},
    {"OUT.XYZ", "IN", 2, 44100, "OUT.XYZ", kNoFormat},
};

TEST(NameOutput, EveryInputClass) {
  for (const NamingCase& c : kNamingCases) {
    SCOPED_TRACE(std::string(c.input) + " -> " + c.output);
    ConvSettings s;
    s.channels[kInputSide] = c.input_channels;
    s.rate[kInputSide] = c.input_rate;
    std::string output = c.output;
    EXPECT_EQ(name_output(output, classify_extension(c.input), s),
              c.expected_code);
    EXPECT_EQ(output, c.expected_output);
  }
}

// With one name the output starts as the input name less its extension, and
// the extension chosen from the input is added, whatever is left of a dot.
const NamingCase kDerivedCases[] = {
    {"take.m22", "take.m22.S44", 2, 44100, "take.m22.WAV", kFormatWAV},
    {"rec.S44", "rec.S44.WAV", 1, 22050, "rec.S44.M22", 6},
    {"take.M22", "take.M22.PHL", 2, 44100, "take.M22.S44", 1},
    {"a.wav", "a.wav.P16", 2, 32000, "a.wav.S32", 3},
    {"take.1", "take.1.S44", 2, 44100, "take.1.WAV", kFormatWAV},
    {"SONG", "SONG.S44", 2, 44100, "SONG.WAV", kFormatWAV},
    {"take.2", "take.2.FLAC", 2, 48000, "take.2.S48", 5},
    {"/srv/x.d/SONG", "/srv/x.d/SONG.PC8", 1, 16000, "/srv/x.d/SONG.M16", 8},
};

TEST(NameOutput, DerivedNamesTakeTheChosenExtension) {
  for (const NamingCase& c : kDerivedCases) {
    SCOPED_TRACE(c.input);
    ConvSettings s;
    s.channels[kInputSide] = c.input_channels;
    s.rate[kInputSide] = c.input_rate;
    std::string output = c.output;
    EXPECT_EQ(name_output(output, classify_extension(c.input), s, true),
              c.expected_code);
    EXPECT_EQ(output, c.expected_output);
  }
}

// fatal prints its message on standard output; inside the death test it is
// sent to standard error, where the test can see it.
void to_stderr() {
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

TEST(ResolveDeathTest, UnsupportedInputCode) {
  const std::string message = text_bytes(Text::kInputExtension);
  for (FormatCode code : {-1, 12, 15, 19, 31, 35}) {
    SCOPED_TRACE(code);
    ConvSettings s;
    EXPECT_EXIT(
        {
          to_stderr();
          resolve_input_side(s, code, unused_file, unused_flac, unused_tags);
        },
        testing::ExitedWithCode(1), testing::Eq(message));
  }
}

TEST(ResolveDeathTest, UnsupportedOutputCode) {
  const std::string message = text_bytes(Text::kOutputExtension);
  for (FormatCode code : {-1, 12, 19, 31, 35}) {
    SCOPED_TRACE(code);
    ConvSettings s;
    resolve_input_side(s, kFormatPC8, unused_file, unused_flac, unused_tags);
    EXPECT_EXIT(
        {
          to_stderr();
          resolve_output_side(s, code, unused_file, unused_flac, unused_tags);
        },
        testing::ExitedWithCode(1), testing::Eq(message));
  }
}

}  // namespace
}  // namespace rpkt
