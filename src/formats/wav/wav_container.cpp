// The WAV row: RIFF, RF64, BW64 and RIFX files of the WAVE form.
#include <initializer_list>

#include "formats/container.h"
#include "formats/sndfile/sndfile_hand_over.h"
#include "formats/wav/wav_header.h"
#include "formats/wav/wav_side.h"

namespace rpkt {

extern const Container kWavContainer;

namespace {

constexpr FormatCode kCodes[] = {kFormatWAV};

bool signed_by(const InputHead& head) {
  if (!head_has(head, 8, "WAVE")) return false;
  for (const char* form : {"RIFF", "RF64", "BW64", "RIFX"})
    if (head_has(head, 0, form)) return true;
  return false;
}

// The reader takes the head before the file's bytes; a coding it does not
// read goes to libsndfile.
DataLength read_header(ConvSettings& settings, FormatCode, File& input,
                       ContainerSides& sides, Tags& tags, InputHead& head) {
  bool refused = false;
  const DataLength length =
      resolve_wav_input(settings, input, head.bytes, head.size, tags, &refused);
  head.size = 0;
  if (refused)
    return hand_over_refused_coding(settings, input, sides, tags,
                                    kWavContainer.texts);
  return length;
}

void write_header(ConvSettings& settings, FormatCode, File& output,
                  ContainerSides&, const OutputStart& start, const Tags& tags) {
  resolve_wav_output(settings, output, start, tags);
}

size_t header_size(const ConvSettings& settings) {
  return wav_header_size(settings);
}

// RF64's sizes hold any length.
uint64_t max_data_length(const ConvSettings& settings) {
  return settings.wav_layout == WavLayout::kRiff ? wav_max_data_length(settings)
                                                 : UINT64_MAX;
}

void finish(const ConvSettings& settings, File& output, ContainerSides&,
            uint64_t data_length, const Tags& tags, const OutputStart& start) {
  finish_wav_output(settings, output, data_length, tags, start);
}

}  // namespace

extern const Container kWavContainer = {
    "WAV",
    kCodes,
    sizeof(kCodes) / sizeof(kCodes[0]),
    signed_by,
    read_header,
    nullptr,  // the samples are the file's bytes
    nullptr,
    nullptr,  // always built
    write_header,
    true,
    nullptr,  // written as they are
    header_size,
    max_data_length,
    finish,
    rewrite_wav_header,
    nullptr,  // keeps nothing
    {Text::kWavHeader, Text::kWavFormat, Text::kWavRate, Text::kWavDataShort},
};

}  // namespace rpkt
