#include "formats/resolve.h"

#include "common/fatal.h"
#include "formats/aiff/aiff_side.h"
#include "formats/extension_table.h"
#include "formats/flac/flac_side.h"
#include "formats/headerless/headerless_side.h"
#include "formats/path.h"
#include "formats/tags/aiff_texts.h"
#include "formats/wav/wav_side.h"

namespace rpkt {
namespace {

// A WAV, FLAC or AIFF input, read after the bytes of `head`.
DataLength resolve_container(ConvSettings& settings, FormatCode input_code,
                             File& input, FlacSides& flac, Tags& tags,
                             const InputHead& head) {
  if (input_code == kFormatWAV)
    return resolve_wav_input(settings, input, head.bytes, head.size, tags);
  // A FLAC input's total is checked by its decoding.
  if (input_code == kFormatFLAC)
    return {
        resolve_flac_input(settings, input, flac, head.bytes, head.size, tags),
        false};
  std::vector<AiffText> texts;
  const DataLength length =
      resolve_aiff_input(settings, input, head.bytes, head.size, texts);
  read_aiff_texts(texts, tags);
  return length;
}

}  // namespace

DataLength resolve_input_side(ConvSettings& settings, FormatCode input_code,
                              File& input, FlacSides& flac, Tags& tags,
                              InputHead* head) {
  InputHead none;
  InputHead& ahead = head != nullptr ? *head : none;
  if (input_code == kFormatWAV || input_code == kFormatFLAC ||
      input_code == kFormatAIFF) {
    // The readers take the head before the file's bytes.
    const DataLength length =
        resolve_container(settings, input_code, input, flac, tags, ahead);
    ahead.size = 0;
    return length;
  }
  if (is_fixed_family(input_code) || is_open_format(input_code))
    set_headerless_side(settings, kInputSide, input_code);
  else
    fatal(Text::kInputExtension);
  if (!give_back_head(input, ahead)) fatal(Text::kInputRead);
  return DataLength();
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
  if (is_open_format(input_code) || input_code == kFormatWAV ||
      input_code == kFormatFLAC || input_code == kFormatAIFF) {
    OutputExtension chosen = output_extension_for(settings.channels[kInputSide],
                                                  settings.rate[kInputSide]);
    set_extension(chosen.extension);
    return chosen.code;
  }
  return kNoFormat;
}

void resolve_output_side(ConvSettings& settings, FormatCode output_code,
                         File& output, FlacSides& flac, const Tags& tags,
                         const OutputStart& start) {
  // sox tells a pipe's format from its first read and fails when that
  // finds fewer than 256 bytes, as it does where a header went out alone
  // and the samples came after the read.
  const bool has_header = output_code == kFormatWAV ||
                          output_code == kFormatFLAC ||
                          output_code == kFormatAIFF;
  if (has_header) file_hold_start(output);
  if (is_fixed_family(output_code) || is_open_format(output_code)) {
    set_headerless_side(settings, kOutputSide, output_code);
  } else if (output_code == kFormatWAV) {
    resolve_wav_output(settings, output, start, tags);
  } else if (output_code == kFormatFLAC) {
    resolve_flac_output(settings, output, flac, start, tags);
  } else if (output_code == kFormatAIFF) {
    resolve_aiff_output(settings, output, start);
  } else {
    fatal(Text::kOutputExtension);
  }
}

}  // namespace rpkt
