/*
 * Runs the program once without arguments and checks its exit status and first printed characters.
 */
#include <gtest/gtest.h>

#include "support/run_binary.h"

namespace rpkt_test {
namespace {

TEST(Smoke, NoArgumentsPrintsUsage) {
  TempDir dir;
  RunResult r = run_rpkt({}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, 19), " Ripplekit for Nemi");
}

}  // namespace
}  // namespace rpkt_test
