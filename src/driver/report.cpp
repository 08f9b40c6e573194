#include "driver/report.h"

#include <string>

#include "common/texts.h"
#include "platform/console.h"

namespace rpkt {

void print_report(const ConvSettings& settings, StreamSide side,
                  std::string_view name) {
  std::string block;
  block += text_bytes(side == kInputSide ? Text::kInputReportTitle
                                         : Text::kOutputReportTitle);
  block += '[';
  block += name;
  block += "]\n    ";
  block += std::to_string(8 * sample_bytes(settings.coding[side]));
  block += "Bit\n    ";
  block += settings.channels[side] == 1 ? "monaural" : "stereo";
  block += "\n    ";
  // The rate code is in tens of hertz: a trailing 0 makes it hertz.
  block += std::to_string(settings.rate[side]);
  block += "0 Hz\n    ";
  block += text_bytes(Text::kSignPrefix);
  block += text_bytes(settings.sign[side] == kUnsigned ? Text::kSignUnsigned
                                                       : Text::kSignSigned);
  block += '\n';
  console_write(block);
}

}  // namespace rpkt
