// Info mode's command line, its channels text and its duration text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/arguments.h"
#include "driver/info/input_info.h"

namespace rpkt {
namespace {

TEST(InfoMode, EveryNameIsAnInputAndRunsAfterTheFirstAreSkipped) {
  std::vector<std::string> args = {"rpkt", "-m",    "-r11025", "a.PHL",
                                   "-s",   "b.WAV", "c.S44",   "--json"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  ConvSettings settings;
  CommandLine line;
  read_command_line(static_cast<int>(argv.size()), argv.data(), settings, line);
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

struct ChannelsCase {
  int channels;
  uint32_t mask;
  const char* text;
};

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
