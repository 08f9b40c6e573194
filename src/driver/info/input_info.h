// One input as info mode describes it, and the two ways it is printed:
// text for people, in the form of the run's texts, and one JSON object a
// line for scripts.
#ifndef RPKT_DRIVER_INFO_INPUT_INFO_H_
#define RPKT_DRIVER_INFO_INPUT_INFO_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/layout_check.h"
#include "common/settings.h"
#include "common/texts.h"
#include "driver/file_run.h"
#include "formats/tags/tags.h"

namespace rpkt {

struct InputInfo {
  std::string name;  // as given
  // Set when the input could not be read: the failure's message, and the
  // line that a conversion would print for it.
  std::optional<Text> failure;
  std::string failure_line;

  // The container's name ("WAV", "FLAC", "AIFF", "headerless"); whether
  // its samples are decoded on the way (so that no byte order is the
  // file's), and whether it has no header at all.
  std::string container;
  bool decoded = false;
  bool headerless = false;
  // A headerless input's extension without its dot, in upper case
  // ("S44"), which names its layout with the options before the names.
  std::string extension;
  SampleCoding coding = kCodingUnset;
  int bits = 0;  // the bits that hold the signal
  SignMode sign = kSigned;
  int channels = 0;
  // The speakers the channels feed, in WAV's mask bits: a side's mask after
  // the resolution (common/settings.h), front centre for one channel and
  // front left and right for two; 0 where an input of more names none.
  uint32_t channel_mask = 0;
  RateCode rate = 0;
  std::optional<uint64_t> frames;  // unknown for a stream's header alone
  Tags tags;
  // A headerless input's samples, read through the layout check: what it
  // found, and the layout that fits them best.
  bool checked = false;
  std::vector<LayoutFinding> findings;
  RawLayout fitted;
};

// The name of the container row that `code` selects, as --info prints it.
const char* container_name(FormatCode code);

// The description of a run's input after describe_file.
InputInfo describe_input(const FileRun& run,
                         const InputDescription& description);

// "WAV, 24-bit integer, little-endian", "FLAC, 16-bit", "headerless S44:
// 16-bit signed, big-endian": the words in the run's texts, the
// container's name and "u-law" and "A-law" as they are
// ("WAV、24ビット整数、リトルエンディアン").
std::string format_text(const InputInfo& info);

// The channels, and for more than two the mask in hex with the speakers
// of its bits in WAV's order: "6 (0x60F: FL FR FC LFE SL SR)"; bits past
// top back right are in the hex alone. The count alone for one or two
// channels and where the input names no mask.
std::string channels_text(const InputInfo& info);

// Frames at a rate as h:mm:ss.mmm, rounded to the millisecond.
std::string duration_text(uint64_t frames, RateCode rate);

// "16-bit signed, little-endian, stereo, 44100 Hz": a headerless layout,
// in the run's texts.
std::string layout_text(const RawLayout& layout);

// The block of lines --info prints for one input.
std::string info_text(const InputInfo& info);

// The JSON object --json prints for one input, on one line, with its
// newline.
std::string info_json(const InputInfo& info);

}  // namespace rpkt

#endif  // RPKT_DRIVER_INFO_INPUT_INFO_H_
