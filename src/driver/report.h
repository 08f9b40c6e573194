// The five-line report block printed for each side of a run: its name (as
// printed_name gives it among the run's texts), the sample
// width, the channels, the rate and the sign.
#ifndef RPKT_DRIVER_REPORT_H_
#define RPKT_DRIVER_REPORT_H_

#include <string_view>

#include "common/settings.h"

namespace rpkt {

void print_report(const ConvSettings& settings, StreamSide side,
                  std::string_view name);

}  // namespace rpkt

#endif  // RPKT_DRIVER_REPORT_H_
