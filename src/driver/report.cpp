/*
 * Builds one side's report as a single string and hands it to the console in one write.
 */
#include "driver/report.h"

#include <string>

#include "common/texts.h"
#include "driver/terminal_texts.h"
#include "platform/console.h"

namespace rpkt {
namespace {

// "16Bit", the valid bits of a WAV input ("12Bit" in a 16-bit container),
// or the G.711 law.
std::string width_line(const ConvSettings& settings, StreamSide side) {
  // The two laws are answered before the bit count is looked at, so valid_bits has no effect on
  // them.
  const SampleCoding coding = settings.coding[side];
  if (coding == kCodingMuLaw) return "u-law";
  if (coding == kCodingALaw) return "A-law";
  const int bits = settings.valid_bits[side];
  // Without a positive valid width the coding's own size counts: 2 bytes give "16Bit".
  return std::to_string(bits > 0 ? bits : 8 * sample_bytes(coding)) + "Bit";
}

// "monaural", "stereo", or the count of more: "6ch".
std::string channels_line(int channels) {
  // A count of 0 or less reads as monaural too.
  if (channels <= 1) return "monaural";
  if (channels == 2) return "stereo";
  return std::to_string(channels) + text_bytes(Text::kReportChannels);
}

}  // namespace

void print_report(const ConvSettings& settings, StreamSide side,
                  std::string_view name) {
  std::string block;
  block += text_bytes(side == kInputSide ? Text::kInputReportTitle
                                         : Text::kOutputReportTitle);
  block += '[';
  // The name goes through printed_name so that it is in the same character set as the texts around
  // it.
  block += printed_name(name);
  block += "]\n    ";
  block += width_line(settings, side);
  block += "\n    ";
  block += channels_line(settings.channels[side]);
  block += "\n    ";
  block += std::to_string(settings.rate[side]);
  block += " Hz\n    ";
  block += text_bytes(settings.sign[side] == kUnsigned ? Text::kSignUnsigned
                                                       : Text::kSignSigned);
  block += '\n';
  console_write(block);
}

}  // namespace rpkt
