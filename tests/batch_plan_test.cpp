// A batch's plan, its claims on made names and its summary, in process:
// the jobs a command line and a tree give, in their order, with their
// output folders; the earlier of two jobs that make a name gets it however
// the threads reach the claims; and the summary line in every form.
#include "driver/batch_plan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "common/texts.h"
#include "driver/batch_summary.h"
#include "driver/output_claims.h"
#include "support/run_binary.h"

namespace rpkt {
namespace {

using rpkt_test::TempDir;
using rpkt_test::write_file;

// Each job as "input > folder", the folder "" beside the input, and a
// '*' for one the walk found.
std::vector<std::string> jobs_of(const CommandLine& line, const TempDir& dir,
                                 uint64_t* passed = nullptr) {
  const BatchPlan plan = plan_batch(line);
  if (passed != nullptr) *passed = plan.passed_over;
  std::vector<std::string> out;
  const size_t cut = dir.path().size() + 1;
  for (const BatchJob& job : plan.jobs)
    out.push_back(job.input.substr(cut) + " > " +
                  (job.folder.empty() ? "" : job.folder.substr(cut)) +
                  (job.walked ? " *" : ""));
  return out;
}

class BatchPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"in", "in/sub", "in/out"})
      ::mkdir(dir_.file(folder).c_str(), 0777);
    for (const char* file :
         {"in/b.S44", "in/a.WAV", "in/sub/c.S44", "in/out/made.WAV", "one.S44"})
      write_file(dir_.file(file), "x");
    ::symlink("..", dir_.file("in/sub/up").c_str());
  }
  CommandLine line(std::vector<std::string> inputs, const std::string& folder,
                   bool recursive) {
    CommandLine line;
    line.batch = true;
    for (const std::string& input : inputs)
      line.inputs.push_back(dir_.file(input));
    if (!folder.empty()) line.folder = dir_.file(folder);
    line.recursive = recursive;
    return line;
  }
  TempDir dir_;
};

TEST_F(BatchPlanTest, GivesEachNameAndEachWalkedFileItsFolder) {
  struct Case {
    std::vector<std::string> inputs;
    std::string folder;
    bool recursive;
    std::vector<std::string> jobs;
    uint64_t passed;
  };
  const Case cases[] = {
      // Names in their order; a folder without --recursive is a job
      // (that fails to open).
      {{"one.S44", "in", "in/b.S44"},
       "o",
       false,
       {"one.S44 > o/", "in > o/", "in/b.S44 > o/"},
       0},
      // A tree into a folder inside it: that folder is never walked, the
      // link to a folder is passed over.
      {{"in", "one.S44"},
       "in/out/",
       true,
       {"in/a.WAV > in/out/ *", "in/b.S44 > in/out/ *",
        "in/sub/c.S44 > in/out/sub/ *", "one.S44 > in/out/"},
       1},
      // No folder: beside each input.
      {{"in/sub"}, "", true, {"in/sub/c.S44 >  *"}, 1},
  };
  for (const Case& c : cases) {
    uint64_t passed = 0;
    EXPECT_EQ(jobs_of(line(c.inputs, c.folder, c.recursive), dir_, &passed),
              c.jobs)
        << c.inputs[0];
    EXPECT_EQ(passed, c.passed) << c.inputs[0];
  }
}

TEST(OutputClaims, TheEarlierJobGetsANameWhateverTheThreadsDo) {
  for (int round = 0; round < 50; ++round) {
    constexpr size_t kJobs = 8;
    OutputClaims claims(kJobs);
    std::vector<int> got(kJobs, -1);
    std::vector<std::thread> threads;
    // Started last first; jobs 1 and 2 pass without a name.
    for (size_t job = kJobs; job-- > 0;)
      threads.emplace_back([&, job] {
        if (job == 1 || job == 2) {
          claims.pass(job);
          return;
        }
        got[job] = claims.claim(job, job % 2 == 0 ? "even" : "odd") ? 1 : 0;
        claims.pass(job);
      });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(got, (std::vector<int>{1, -1, -1, 1, 0, 0, 0, 0}));
  }
}

TEST(BatchSummary, WritesTheCountsInEveryForm) {
  const BatchCounts counts{12, 0, 3, 1005};
  const struct {
    TextForm form;
    const char* line;
  } cases[] = {
      {TextForm::kUtf8, "変換 12件、スキップ 0件、失敗 3件、対象外 1005件\n"},
      {TextForm::kEnglish,
       "converted 12, skipped 0, failed 3, passed over 1005\n"},
      {TextForm::kShiftJis,
       "\x95\xcf\x8a\xb7 12\x8c\x8f\x81\x41\x83\x58\x83\x4c\x83\x62\x83\x76 "
       "0\x8c\x8f\x81\x41\x8e\xb8\x94\x73 3\x8c\x8f\x81\x41\x91\xce\x8f\xdb"
       "\x8a\x4f 1005\x8c\x8f\n"},
  };
  const TextForm before = text_form();
  for (const auto& c : cases) {
    set_text_form(c.form);
    EXPECT_EQ(batch_summary(counts), c.line);
  }
  set_text_form(before);
}

}  // namespace
}  // namespace rpkt
