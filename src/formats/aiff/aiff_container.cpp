// The AIFF row: AIFF and AIFF-C files, read; AIFF files, written.
#include <vector>

#include "formats/aiff/aiff_side.h"
#include "formats/container.h"
#include "formats/sndfile/sndfile_hand_over.h"
#include "formats/tags/aiff_texts.h"

namespace rpkt {

extern const Container kAiffContainer;

namespace {

constexpr FormatCode kCodes[] = {kFormatAIFF};

bool signed_by(const InputHead& head) {
  return head_has(head, 0, "FORM") &&
         (head_has(head, 8, "AIFF") || head_has(head, 8, "AIFC"));
}

// The reader takes the head before the file's bytes; a coding it does not
// read (an AIFF-C compression) goes to libsndfile.
DataLength read_header(ConvSettings& settings, FormatCode, File& input,
                       ContainerSides& sides, Tags& tags, InputHead& head) {
  std::vector<AiffText> texts;
  bool refused = false;
  const DataLength length = resolve_aiff_input(settings, input, head.bytes,
                                               head.size, texts, &refused);
  head.size = 0;
  if (refused)
    return hand_over_refused_coding(settings, input, sides, tags,
                                    kAiffContainer.texts);
  read_aiff_texts(texts, tags);
  return length;
}

void write_header(ConvSettings& settings, FormatCode, File& output,
                  ContainerSides&, const OutputStart& start, const Tags&) {
  resolve_aiff_output(settings, output, start);
}

void finish(const ConvSettings& settings, File& output, ContainerSides&,
            uint64_t data_length, const Tags&, const OutputStart& start) {
  finish_aiff_output(settings, output, data_length, start.stream);
}

// After the pad byte, as at the end of a whole run.
bool end_failed_run(const ConvSettings& settings, File& output,
                    uint64_t data_length) {
  return write_aiff_ending(settings, output, data_length, false);
}

}  // namespace

extern const Container kAiffContainer = {
    "AIFF",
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
    aiff_header_size,
    aiff_max_data_length,
    finish,
    end_failed_run,
    nullptr,  // keeps nothing
    {Text::kAiffHeader, Text::kAiffFormat, Text::kAiffRate,
     Text::kAiffDataShort},
};

}  // namespace rpkt
