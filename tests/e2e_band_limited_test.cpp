// The 'q' letter through the built binary: where it is read, and what it
// leaves as it was: the bytes of runs at equal rates, the console, the
// lengths and the failure texts. (A build without it refuses the letter:
// plain_build_test.sh checks that.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/band_limited.h"
#include "support/e2e_samples.h"
#include "support/run_binary.h"

namespace rpkt_test {
namespace {

// Two tones and a ramp: sound in every band, no silence.
std::vector<int> tones(size_t samples) {
  std::vector<int> values;
  for (size_t i = 0; i < samples; ++i)
    values.push_back(static_cast<int>((i * 7919 % 20000) + (i % 50) * 200) -
                     14000);
  return values;
}

class E2eBandLimited : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!rpkt::band_limited_available())
      GTEST_SKIP() << "built without libsoxr (its refusal is checked apart)";
    write_file(dir_.file("A.M44"), be16(tones(70001)));
  }

  // Each run makes `output` anew: one of the input's own kind is never
  // replaced.
  std::string convert(const std::vector<std::string>& args,
                      const std::string& output) {
    std::filesystem::remove(dir_.file(output));
    RunResult r = run_rpkt(args, dir_.path());
    EXPECT_EQ(r.status, 0) << args[0];
    return read_file(dir_.file(output));
  }

  TempDir dir_;
};

// 'q' or 'Q', alone or among other letters, before either name: one
// setting for the run. After the second name it is not read.
TEST_F(E2eBandLimited, LetterOnEitherSideSetsTheWholeRun) {
  const std::string exact = convert({"A.M44", "B.M22"}, "B.M22");
  const std::string filtered = convert({"-q", "A.M44", "B.M22"}, "B.M22");
  EXPECT_EQ(filtered.size(), exact.size());
  EXPECT_FALSE(filtered == exact);
  const std::vector<std::vector<std::string>> same = {
      {"A.M44", "-q", "B.M22"},
      {"/Q", "A.M44", "B.M22"},
      {"-mqv256", "A.M44", "B.M22"},
      {"-v256", "A.M44", "-sQ", "B.M22"},
  };
  for (const auto& args : same)
    EXPECT_TRUE(convert(args, "B.M22") == filtered) << args[0] << args[1];
  EXPECT_TRUE(convert({"A.M44", "B.M22", "-q"}, "B.M22") == exact);
}

// Runs whose rates are equal take the engine as before, and a help letter
// after 'q' still shows the usage.
TEST_F(E2eBandLimited, EqualRatesAndHelpAreAsWithoutIt) {
  EXPECT_TRUE(convert({"-q", "A.M44", "B.WAV"}, "B.WAV") ==
              convert({"A.M44", "B.WAV"}, "B.WAV"));
  EXPECT_TRUE(convert({"-qv128", "A.M44", "B.P44"}, "B.P44") ==
              convert({"-v128", "A.M44", "B.P44"}, "B.P44"));
  const RunResult help = run_rpkt({"-q?", "A.M44"}, dir_.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usage_text());
}

// The console, a WAV output's header and the file's length do not depend
// on the option.
TEST_F(E2eBandLimited, ConsoleAndLengthsAreTheExactRunsOnes) {
  const std::vector<std::string> exact = {"A.M44", "-sf0", "B.WAV"};
  const std::vector<std::string> filtered = {"A.M44", "-sf0q", "B.WAV"};
  const RunResult want = run_rpkt(exact, dir_.path());
  const std::string want_file = read_file(dir_.file("B.WAV"));
  const RunResult got = run_rpkt(filtered, dir_.path());
  const std::string got_file = read_file(dir_.file("B.WAV"));
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, want.out);
  EXPECT_EQ(got_file.substr(0, 44), want_file.substr(0, 44));
  EXPECT_EQ(got_file.size(), want_file.size());
}

// A disk that fills: the message and status of any run, and the file a
// prefix of the whole output.
TEST_F(E2eBandLimited, FailedWriteKeepsTheMessageAndAPrefix) {
  const std::string whole = convert({"-q", "A.M44", "B.S48"}, "B.S48");
  for (long limit : {0L, 20000L, 100000L}) {
    SCOPED_TRACE(limit);
    std::filesystem::remove(dir_.file("B.S48"));
    const RunResult r =
        run_rpkt_limited({"-q", "A.M44", "B.S48"}, dir_.path(), limit);
    EXPECT_EQ(r.status, 1);
    const std::string message = sjis("出力ファイルに書き込めません\n");
    ASSERT_GE(r.out.size(), message.size());
    EXPECT_EQ(r.out.substr(r.out.size() - message.size()), message);
    const std::string file = read_file(dir_.file("B.S48"));
    EXPECT_EQ(file.size(), static_cast<size_t>(limit));
    EXPECT_TRUE(file == whole.substr(0, file.size()));
  }
}

}  // namespace
}  // namespace rpkt_test
