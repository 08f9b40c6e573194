#include "formats/written_side.h"

namespace rpkt {

void set_written_side(ConvSettings& settings, SignMode eight_bit_sign) {
  const bool eight_bit = settings.coding[kInputSide] == kCoding8Bit;
  settings.coding[kOutputSide] = eight_bit ? kCoding8Bit : kCoding16Low;
  if (settings.channels[kOutputSide] == 0)
    settings.channels[kOutputSide] = settings.channels[kInputSide];
  if (settings.rate[kOutputSide] == 0)
    settings.rate[kOutputSide] = settings.rate[kInputSide];
  settings.sign[kOutputSide] = eight_bit ? eight_bit_sign : kSigned;
}

}  // namespace rpkt
