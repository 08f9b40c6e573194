#include "formats/headerless/headerless_side.h"

#include "formats/extension_table.h"

namespace rpkt {
namespace {

void set_side_from_table(ConvSettings& settings, StreamSide side,
                         const FormatEntry& entry) {
  settings.coding[side] = entry.coding;
  settings.channels[side] = entry.channels;
  settings.rate[side] = entry.rate;
  settings.sign[side] = entry.sign;
}

// ".PC8", ".PHL", ".P16": the width comes from the table, the channels and
// rate from the options where given, else from the fallbacks.
void set_open_side(ConvSettings& settings, StreamSide side,
                   const FormatEntry& entry, int fallback_channels,
                   RateCode fallback_rate) {
  settings.coding[side] = entry.coding;
  settings.sign[side] = kSigned;
  if (settings.channels[side] == 0) settings.channels[side] = fallback_channels;
  if (settings.rate[side] == 0) settings.rate[side] = fallback_rate;
}

}  // namespace

void set_headerless_side(ConvSettings& settings, StreamSide side,
                         FormatCode code) {
  const FormatEntry& entry = *find_format(code);
  if (is_fixed_family(code))
    set_side_from_table(settings, side, entry);
  else if (side == kInputSide)
    set_open_side(settings, side, entry, 2, 44100);
  else
    set_open_side(settings, side, entry, settings.channels[kInputSide],
                  settings.rate[kInputSide]);
}

}  // namespace rpkt
