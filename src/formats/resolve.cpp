#include "formats/resolve.h"

#include "common/fatal.h"
#include "formats/containers.h"
#include "formats/extension_table.h"
#include "formats/path.h"

namespace rpkt {

DataLength resolve_input_side(ConvSettings& settings, FormatCode input_code,
                              File& input, ContainerSides& sides, Tags& tags,
                              InputHead* head) {
  const Container* row = container_for(input_code);
  if (row == nullptr) fatal(Text::kInputExtension);
  InputHead none;
  return row->read_header(settings, input_code, input, sides, tags,
                          head != nullptr ? *head : none);
}

FormatCode name_output(std::string& output_name, FormatCode input_code,
                       const ConvSettings& settings, bool derived) {
  // A derived name is the input name less its extension: what is left of
  // it ("take.m22" of "take.m22.S44") is part of the name, not a choice.
  if (!derived) {
    const FormatCode code = classify_extension(output_name);
    if (code != kNoFormat) return code;
  }

  auto set_extension = [&](const char* extension) {
    if (derived) {
      output_name += '.';
      output_name += extension;
    } else {
      replace_extension(output_name, extension);
    }
  };
  if (is_fixed_family(input_code)) {
    set_extension("WAV");
    return kFormatWAV;
  }
  if (container_for(input_code) != nullptr) {
    OutputExtension chosen = output_extension_for(settings.channels[kInputSide],
                                                  settings.rate[kInputSide]);
    set_extension(chosen.extension);
    return chosen.code;
  }
  return kNoFormat;
}

void resolve_output_side(ConvSettings& settings, FormatCode output_code,
                         File& output, ContainerSides& sides, const Tags& tags,
                         const OutputStart& start) {
  const Container* row = container_for(output_code);
  if (row == nullptr || row->write_header == nullptr)
    fatal(Text::kOutputExtension);
  // sox tells a pipe's format from its first read and fails when that
  // finds fewer than 256 bytes, as it does where a header went out alone
  // and the samples came after the read.
  if (row->has_header) file_hold_start(output);
  row->write_header(settings, output_code, output, sides, start, tags);
}

DataLength resolve_input_side(ConvSettings& settings, FormatCode input_code,
                              File& input, FlacSides& flac, Tags& tags,
                              InputHead* head) {
  ContainerSides sides;
  sides.flac = flac;
  const DataLength length =
      resolve_input_side(settings, input_code, input, sides, tags, head);
  flac = sides.flac;
  return length;
}

void resolve_output_side(ConvSettings& settings, FormatCode output_code,
                         File& output, FlacSides& flac, const Tags& tags,
                         const OutputStart& start) {
  ContainerSides sides;
  sides.flac = flac;
  resolve_output_side(settings, output_code, output, sides, tags, start);
  flac = sides.flac;
}

void check_output_channels(const ConvSettings& settings,
                           FormatCode output_code) {
  const int in = settings.channels[kInputSide];
  if (in <= 2) return;
  int out = settings.channels[kOutputSide];
  if (is_fixed_family(output_code)) out = find_format(output_code)->channels;
  if (out == 1) return;
  // A row that describes its output in a header holds the count; any other
  // (a headerless row, a code of none) is left to its own refusal.
  const Container* row = container_for(output_code);
  if (row == nullptr || row->write_header == nullptr) return;
  if (out == 0 && row->has_header) return;
  fatal(Text::kChannels);
}

}  // namespace rpkt
