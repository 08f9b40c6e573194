// Reading one option run into the settings of a side and the volume.
#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/arguments.h"
#include "driver/long_options.h"

namespace rpkt {
namespace {

constexpr OptionRun kRead = OptionRun::kRead;
constexpr OptionRun kHelp = OptionRun::kHelp;
constexpr OptionRun kBadRate = OptionRun::kBadRate;

struct Case {
  std::string arg;  // may hold a NUL, to show reading stops at the end
  OptionRun result;
  int channels;  // of the side read for; 0 when left unset
  RateCode rate;
  int16_t volume;
};

const Case kCases[] = {
    // Each letter, in both cases, and '/' as the introducer.
    {"-s", kRead, 2, 0, 256},
    {"-S", kRead, 2, 0, 256},
    {"-m", kRead, 1, 0, 256},
    {"/M", kRead, 1, 0, 256},
    {"-f0", kRead, 0, 48000, 256},
    {"-f1", kRead, 0, 44100, 256},
    {"-F2", kRead, 0, 32000, 256},
    {"-f3", kRead, 0, 24000, 256},
    {"/f4", kRead, 0, 22050, 256},
    {"-F5", kRead, 0, 16000, 256},
    {"-r11025", kRead, 0, 11025, 256},
    {"-R8000m", kRead, 1, 8000, 256},
    {"-r1000", kRead, 0, 1000, 256},
    {"-r384000v128", kRead, 0, 384000, 128},
    {"-f1r96000", kRead, 0, 96000, 256},
    // A rate outside the range, or none, ends the reading where it stands.
    {"-mr999s", kBadRate, 1, 0, 256},
    {"-r384001", kBadRate, 0, 0, 256},
    {"-r", kBadRate, 0, 0, 256},
    {"-r+8000", kBadRate, 0, 0, 256},
    {"-r0999", kBadRate, 0, 0, 256},
    {"-v128", kRead, 0, 0, 128},
    {"-V64", kRead, 0, 0, 64},
    {"-?", kHelp, 0, 0, 256},
    {"-h", kHelp, 0, 0, 256},
    {"/H", kHelp, 0, 0, 256},
    {"-", kRead, 0, 0, 256},

    // Letters combine; a later one wins.
    {"-sf1v128", kRead, 2, 44100, 128},
    {"-f5m", kRead, 1, 16000, 256},
    {"-smf0f5", kRead, 1, 16000, 256},
    {"-ms", kRead, 2, 0, 256},
    {"-v10v20", kRead, 0, 0, 20},
    // Help ends the run at once, after what came before it was set.
    {"-S?", kHelp, 2, 0, 256},
    {"-v12h", kHelp, 0, 0, 12},
    // The character after 'f' is its selector, even a help letter.
    {"-f9", kRead, 0, 0, 256},
    {"-f9m", kRead, 1, 0, 256},
    {"-f?", kRead, 0, 0, 256},
    {"-fhs", kRead, 2, 0, 256},
    // An 'f' at the end sets nothing, and nothing past the end is read.
    {"-f", kRead, 0, 0, 256},
    {"-sf", kRead, 2, 0, 256},
    {std::string("-f\0s", 4), kRead, 0, 0, 256},
    {std::string("-f1\0m", 5), kRead, 0, 44100, 256},
    {std::string("-v\0"
                 "5",
                 4),
     kRead, 0, 0, 256},

    // The volume is read like strtol with a 32-bit long, low 16 bits kept;
    // a 'v' with no digits leaves it as it was.
    {"-v", kRead, 0, 0, 256},
    {"-vm", kRead, 1, 0, 256},
    {"-vf5", kRead, 0, 16000, 256},
    {"-v-", kRead, 0, 0, 256},
    {"-v ", kRead, 0, 0, 256},
    {"-v128v", kRead, 0, 0, 128},
    {"-v128v-m", kRead, 1, 0, 128},
    {"-verbose", kBadRate, 0, 0, 256},  // 'r' then no digits
    {"-v0", kRead, 0, 0, 0},
    {"-v-0", kRead, 0, 0, 0},
    {"-v+12", kRead, 0, 0, 12},
    {"-v-3", kRead, 0, 0, -3},
    {"-v-3m", kRead, 1, 0, -3},
    {"-v+-5", kRead, 0, 0, 256},
    {"-v 128", kRead, 0, 0, 128},
    {"-v 12m", kRead, 0, 0, 12},  // the blank after the number ends the run
    {"-v\t5", kRead, 0, 0, 5},
    {"-v0256", kRead, 0, 0, 256},
    {"-v70000", kRead, 0, 0, 4464},
    {"-v65536", kRead, 0, 0, 0},
    {"-v65792", kRead, 0, 0, 256},
    {"-v32767", kRead, 0, 0, 32767},
    {"-v32768", kRead, 0, 0, -32768},
    {"-v-32769", kRead, 0, 0, 32767},
    {"-v2147483647", kRead, 0, 0, -1},
    {"-v4294967552", kRead, 0, 0, -1},  // saturates; a wrap would give 256
    {"-v99999999999999999999", kRead, 0, 0, -1},
    {"-v-2147483648", kRead, 0, 0, 0},
    {"-v-4294967041", kRead, 0, 0, 0},  // saturates; a wrap would give 255

    // Characters in '!'..'z' that are no letter are stepped over.
    {"-s1m", kRead, 1, 0, 256},
    {"-sqm", kRead, 1, 0, 256},
    {"-!m", kRead, 1, 0, 256},
    {"-zm", kRead, 1, 0, 256},
    {"-s+m", kRead, 1, 0, 256},
    // Anything outside that range ends the run.
    {"-s m", kRead, 2, 0, 256},
    {"-s\tm", kRead, 2, 0, 256},
    {"-s{m", kRead, 2, 0, 256},
    {"-s|m", kRead, 2, 0, 256},
    {"-s}m", kRead, 2, 0, 256},
    {"-s~m", kRead, 2, 0, 256},
    {"-s\x7Fm", kRead, 2, 0, 256},
    {"-s\x80m", kRead, 2, 0, 256},
    {"-s\xFFm", kRead, 2, 0, 256},
    {"-s\x82\xA0m", kRead, 2, 0, 256},
    {"-s{?", kRead, 2, 0, 256},
};

TEST(ReadOptionRun, Cases) {
  for (StreamSide side : {kInputSide, kOutputSide}) {
    const StreamSide other = side == kInputSide ? kOutputSide : kInputSide;
    for (const Case& c : kCases) {
      SCOPED_TRACE("side " + std::to_string(side) + " run \"" + c.arg + "\"");
      ConvSettings s;
      EXPECT_EQ(read_option_run(c.arg.c_str(), side, s), c.result);
      EXPECT_EQ(s.channels[side], c.channels);
      EXPECT_EQ(s.rate[side], c.rate);
      EXPECT_EQ(s.volume, c.volume);
      EXPECT_EQ(s.channels[other], 0);
      EXPECT_EQ(s.rate[other], 0);
    }
  }
}

// Runs repeat: each sets its own side, and the last volume given wins
// whichever side it was given for.
TEST(ReadOptionRun, RunsForBothSides) {
  ConvSettings s;
  EXPECT_EQ(read_option_run("-mv300", kInputSide, s), kRead);
  EXPECT_EQ(read_option_run("-sf0", kOutputSide, s), kRead);
  EXPECT_EQ(read_option_run("/f2v-9", kOutputSide, s), kRead);
  EXPECT_EQ(s.channels[kInputSide], 1);
  EXPECT_EQ(s.rate[kInputSide], 0);
  EXPECT_EQ(s.channels[kOutputSide], 2);
  EXPECT_EQ(s.rate[kOutputSide], 32000);
  EXPECT_EQ(s.volume, -9);
}

// An argument that starts with '/' is a name once it holds a further '/' or
// a '.', so absolute paths are names; '-' starts an option run, except "-"
// alone and "-." and more, which name standard input or output.
TEST(IsOptionRun, OptionRunsAndAbsolutePaths) {
  const struct {
    const char* arg;
    bool option;
  } cases[] = {
      {"/s", true},        {"/F4", true},     {"/v128", true},
      {"/?", true},        {"/", true},       {"-s/m", true},
      {"-", false},        {"-x.S44", true},  {"/home/me/t.S44", false},
      {"/music/x", false}, {"/x.S44", false}, {"/s/m", false},
      {"/.", false},       {"//", false},     {"take.S44", false},
      {"./take", false},   {"s", false},      {"", false},
      {"-.S44", false},    {"-.", false},     {"-.xyz", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_option_run(c.arg), c.option) << c.arg;
}

// "-help", "-version" and "-force", exactly and in any case, are their long
// options; every near miss stays a run read letter by letter, and after
// "--" each is a name.
TEST(ArgumentKind, OneDashWords) {
  const struct {
    const char* arg;
    LongOption option;  // kUnknown: an option run
  } cases[] = {
      {"-help", LongOption::kHelp},        {"-HELP", LongOption::kHelp},
      {"-hElP", LongOption::kHelp},        {"-version", LongOption::kVersion},
      {"-Version", LongOption::kVersion},  {"-force", LongOption::kForce},
      {"-FORCE", LongOption::kForce},      {"-helpm", LongOption::kUnknown},
      {"-hel", LongOption::kUnknown},      {"-verbose", LongOption::kUnknown},
      {"-versions", LongOption::kUnknown}, {"-forced", LongOption::kUnknown},
      {"-sforce", LongOption::kUnknown},   {"/help", LongOption::kUnknown},
      {"/version", LongOption::kUnknown},  {"-help ", LongOption::kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    if (c.option == LongOption::kUnknown) {
      EXPECT_EQ(argument_kind(c.arg, false), ArgumentKind::kOptionRun);
    } else {
      EXPECT_EQ(argument_kind(c.arg, false), ArgumentKind::kLongOption);
      EXPECT_EQ(find_long_option(c.arg), c.option);
    }
    EXPECT_EQ(argument_kind(c.arg, true), ArgumentKind::kName);
  }
  // Two dashes take the name exactly as the table spells it.
  EXPECT_EQ(find_long_option("--help"), LongOption::kHelp);
  EXPECT_EQ(find_long_option("--HELP"), LongOption::kUnknown);
  EXPECT_EQ(find_long_option("---help"), LongOption::kUnknown);
}

}  // namespace
}  // namespace rpkt
