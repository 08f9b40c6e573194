// A batch's counts and the one line that closes it.
//
// Every input of a batch ends in one of four counts: converted; skipped,
// because the name made for it exists or an earlier input of the batch
// took it; failed, its failure's line printed (an input stopped by an
// interrupt too); or passed over, by the walk or by "--only". The line is
// the text Text::kBatchSummary in the run's form, each of its "N" in turn
// the count in decimal.
#ifndef RPKT_DRIVER_BATCH_SUMMARY_H_
#define RPKT_DRIVER_BATCH_SUMMARY_H_

#include <cstdint>
#include <string>

namespace rpkt {

struct BatchCounts {
  uint64_t converted = 0;
  uint64_t skipped = 0;
  uint64_t failed = 0;
  uint64_t passed_over = 0;
};

std::string batch_summary(const BatchCounts& counts);

}  // namespace rpkt

#endif  // RPKT_DRIVER_BATCH_SUMMARY_H_
