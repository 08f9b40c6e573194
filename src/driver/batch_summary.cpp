#include "driver/batch_summary.h"

#include "common/texts.h"

namespace rpkt {

std::string batch_summary(const BatchCounts& counts) {
  const uint64_t values[] = {counts.converted, counts.skipped, counts.failed,
                             counts.passed_over};
  std::string line;
  size_t next = 0;
  // No byte of the table's Shift-JIS or EUC-JP characters is an 'N'.
  for (const char* byte = text_bytes(Text::kBatchSummary); *byte != '\0';
       ++byte) {
    if (*byte == 'N' && next < 4)
      line += std::to_string(values[next++]);
    else
      line += *byte;
  }
  return line;
}

}  // namespace rpkt
