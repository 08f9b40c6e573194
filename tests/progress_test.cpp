// The terminal's progress line: the percent never divides by an empty
// input nor passes 100, and an unknown size shows no percent.
#include "driver/progress.h"

#include <gtest/gtest.h>

#include <string>

namespace rpkt {
namespace {

TEST(ProgressLine, PercentBarAndSizes) {
  constexpr uint64_t kMiB = 1024 * 1024;
  const struct {
    uint64_t done;
    uint64_t total;
    double seconds;
    bool finished;
    const char* line;
  } cases[] = {
      {0, 0, 0.0, false,
       "\r[--------------------]   0% 0.0 / 0.0 MiB      0.0 MiB/s"},
      {0, 0, 0.0, true,
       "\r[####################] 100% 0.0 / 0.0 MiB      0.0 MiB/s"},
      {5 * kMiB, 20 * kMiB, 2.0, false,
       "\r[#####---------------]  25%  5.0 / 20.0 MiB      2.5 MiB/s"},
      {30 * kMiB, 20 * kMiB, 1.0, false,
       "\r[####################] 100% 30.0 / 20.0 MiB     30.0 MiB/s"},
      {19 * kMiB, 20 * kMiB, 1.0, true,
       "\r[####################] 100% 19.0 / 20.0 MiB     19.0 MiB/s"},
      {3 * kMiB / 2, kSizeUnknown, 0.5, false,
       "\r       1.5 MiB      3.0 MiB/s"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(progress_line(c.done, c.total, c.seconds, c.finished), c.line)
        << c.done << " of " << c.total;
}

}  // namespace
}  // namespace rpkt
