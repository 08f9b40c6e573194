/*
 * Builds the description of one input and words it for people. describe_input fills an InputInfo
 * from the input side of a run's settings, its tags and what the resolution found; info_text turns
 * an InputInfo into a block of labelled lines through format_text, channels_text, duration_text
 * and layout_text. The fixed words come from text_bytes, so they follow the run's texts, while
 * container, speaker and companding names are literals. describe_input leaves the failure and the
 * findings at their defaults, and info_text prints them when they are set.
 */
#include <cstdio>
#include <iterator>
#include <string>

#include "driver/info/input_info.h"
#include "driver/terminal_texts.h"
#include "formats/containers.h"
#include "formats/path.h"

namespace rpkt {
namespace {

// Bytes of one sample of `coding` in bits.
int container_bits(SampleCoding coding) { return 8 * sample_bytes(coding); }

// `id`'s text in the run's form, its "N" the number.
std::string with_number(Text id, int number) {
  std::string text = text_bytes(id);
  // Only the first capital N is replaced, so a text must hold no other capital N before the one
  // that marks its number. A text without one comes back unchanged.
  const size_t at = text.find('N');
  if (at != std::string::npos) text.replace(at, 1, std::to_string(number));
  return text;
}

const char* byte_order_text(SampleCoding coding) {
  return text_bytes(high_byte_first(coding) ? Text::kInfoBigEndian
                                            : Text::kInfoLittleEndian);
}

// "16-bit signed": a headerless layout's width and sign.
std::string width_and_sign(int bits, SignMode sign) {
  return with_number(
      sign == kUnsigned ? Text::kInfoUnsignedBits : Text::kInfoSignedBits,
      bits);
}

// "24-bit integer, little-endian", "12-bit integer in 16, big-endian",
// "8-bit integer, unsigned", "32-bit float, little-endian", "u-law", in
// the run's form.
std::string container_coding(const InputInfo& info) {
  if (info.coding == kCodingMuLaw) return "u-law";
  if (info.coding == kCodingALaw) return "A-law";
  std::string text = with_number(Text::kInfoBits, info.bits);
  // Decoded samples have no byte order of the file's to report, so the width stands alone.
  if (info.decoded) return text;
  text +=
      text_bytes(is_float(info.coding) ? Text::kInfoFloat : Text::kInfoInteger);
  // The container's width is added only where the signal fills less of it: 12 bits in a two-byte
  // coding give 12 != 16 and so the "in 16" part, while 16 bits there add nothing.
  if (info.bits != container_bits(info.coding))
    text += with_number(Text::kInfoBitsIn, container_bits(info.coding));
  text += text_bytes(Text::kInfoSeparator);
  // A one-byte sample has no byte order, so its sign is given in that place.
  if (sample_bytes(info.coding) == 1)
    return text + text_bytes(info.sign == kUnsigned ? Text::kSignUnsigned
                                                    : Text::kSignSigned);
  return text + byte_order_text(info.coding);
}

// The speakers of WAV's mask bits, from bit 0.
constexpr const char* kSpeakers[] = {"FL",  "FR",  "FC",  "LFE", "BL",  "BR",
                                     "FLC", "FRC", "BC",  "SL",  "SR",  "TC",
                                     "TFL", "TFC", "TFR", "TBL", "TBC", "TBR"};

Text finding_text(FindingKind kind) {
  switch (kind) {
    case FindingKind::kByteOrder: return Text::kFindingByteOrder;
    case FindingKind::kSign: return Text::kFindingSign;
    case FindingKind::kWidth: return Text::kFindingWidth;
    case FindingKind::kChannels: return Text::kFindingChannels;
    case FindingKind::kDualMono: return Text::kFindingDualMono;
    case FindingKind::kSignature: return Text::kFindingSignature;
    case FindingKind::kSilence: return Text::kFindingSilence;
    case FindingKind::kClipping: return Text::kFindingClipping;
  }
  // Reached only by a value outside the cases above. The switch has no default, so a compiler that
  // checks enum switches can point out a kind added without a text.
  return Text::kFindingSilence;
}

// Thousandths as a decimal: 1234 is "1.234".
std::string thousandths(uint64_t measure) {
  // Three digits and the closing zero; the remainder is at most 999. The padding keeps inner
  // zeros, so 1005 gives "1.005" and not "1.5".
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03u",
                static_cast<unsigned>(measure % 1000));
  return std::to_string(measure / 1000) + '.' + digits;
}

// A header's container and byte offset, silence's peak in steps, and the
// other measures' thousandths.
std::string measure_text(const LayoutFinding& finding) {
  switch (finding.kind) {
    case FindingKind::kSignature: {
      return std::string(container_name(finding.container)) + " @ " +
             std::to_string(finding.measure);
    }
    case FindingKind::kSilence: return std::to_string(finding.measure);
    default: return thousandths(finding.measure);
  }
}

// The layout a headerless input's name and options claim.
RawLayout claimed_layout(const InputInfo& info) {
  // info_text compares this with a finding's better layout to tell whether there is another layout
  // to suggest.
  RawLayout layout;
  layout.coding = info.coding;
  layout.sign = info.sign;
  layout.channels = info.channels;
  layout.rate = info.rate;
  return layout;
}

std::string label(Text id) {
  return std::string("    ") + text_bytes(id) + ": ";
}

}  // namespace

// A code without a row gives an empty string and not null, so callers can build a std::string from
// the result directly.
const char* container_name(FormatCode code) {
  const Container* row = container_for(code);
  return row != nullptr ? row->name : "";
}

std::string format_text(const InputInfo& info) {
  const char* separator = text_bytes(Text::kInfoSeparator);
  if (!info.headerless)
    return info.container + separator + container_coding(info);
  std::string text = std::string(text_bytes(Text::kInfoHeaderless)) + ' ' +
                     info.extension + ": " +
                     width_and_sign(info.bits, info.sign);
  if (sample_bytes(info.coding) > 1)
    text += separator + std::string(byte_order_text(info.coding));
  return text;
}

std::string layout_text(const RawLayout& layout) {
  const char* separator = text_bytes(Text::kInfoSeparator);
  // Two widths are told apart here: kCoding8Bit is worded as 8 bits and every other coding as 16.
  // In the same way, any channel count but 2 is worded as mono.
  std::string text =
      width_and_sign(layout.coding == kCoding8Bit ? 8 : 16, layout.sign);
  if (layout.coding != kCoding8Bit)
    text += separator + std::string(byte_order_text(layout.coding));
  text += separator;
  text +=
      text_bytes(layout.channels == 2 ? Text::kInfoStereo : Text::kInfoMono);
  return text + separator + std::to_string(layout.rate) + " Hz";
}

std::string channels_text(const InputInfo& info) {
  std::string text = std::to_string(info.channels);
  // The count is tested as well as the mask, because describe_input gives inputs of one or two
  // channels a default mask too.
  if (info.channels <= 2 || info.channel_mask == 0) return text;
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%X",
                static_cast<unsigned>(info.channel_mask));
  text += std::string(" (") + hex;
  const char* separator = ": ";
  for (size_t bit = 0; bit < std::size(kSpeakers); ++bit) {
    // The shift binds tighter than the "and", so this tests one bit. A mask of 0x3F passes for
    // bits 0 to 5 and gives "6 (0x3F: FL FR FC LFE BL BR)" for six channels.
    if ((info.channel_mask >> bit & 1) == 0) continue;
    text += separator;
    text += kSpeakers[bit];
    separator = " ";
  }
  return text + ')';
}

std::string duration_text(uint64_t frames, RateCode rate) {
  // The rate is a divisor below, so it must not be zero.
  const uint64_t hz = static_cast<uint64_t>(rate);
  // Whole seconds first, so that no frame count can overflow the product.
  const uint64_t seconds = frames / hz;
  // Adding half the rate rounds to the nearest millisecond, which can reach a full 1000. At 44100
  // Hz, 44099 frames give 0 seconds and 1000 ms; the fields are therefore split from the total
  // afterwards, and the text is "0:00:01.000".
  const uint64_t ms = ((frames % hz) * 1000 + hz / 2) / hz;
  const uint64_t total_ms = seconds * 1000 + ms;
  char text[48];
  std::snprintf(text, sizeof text, "%llu:%02u:%02u.%03u",
                static_cast<unsigned long long>(total_ms / 3600000),
                static_cast<unsigned>(total_ms / 60000 % 60),
                static_cast<unsigned>(total_ms / 1000 % 60),
                static_cast<unsigned>(total_ms % 1000));
  return text;
}

std::string info_text(const InputInfo& info) {
  std::string block = "[" + printed_name(info.name) + "]\n";
  // A failed input's block ends here, with none of the later fields looked at. The failure line is
  // appended as it stands, without a newline of its own.
  if (info.failure) return block + "    " + info.failure_line;
  block += label(Text::kInfoFormat) + format_text(info) + '\n';
  block += label(Text::kInfoChannels) + channels_text(info) + '\n';
  block += label(Text::kInfoRate) + std::to_string(info.rate) + " Hz\n";
  // The duration is derived from the frame count, so both are known or both are printed as
  // unknown.
  if (info.frames) {
    block += label(Text::kInfoFrames) + std::to_string(*info.frames) + '\n';
    block += label(Text::kInfoDuration) +
             duration_text(*info.frames, info.rate) + '\n';
  } else {
    block += label(Text::kInfoFrames) + text_bytes(Text::kInfoUnknown) + '\n';
    block += label(Text::kInfoDuration) + text_bytes(Text::kInfoUnknown) + '\n';
  }
  for (const Tag& tag : info.tags.fields)
    block += label(Text::kInfoTag) + printed_name(tag.name) + '=' +
             printed_name(tag.value) + '\n';
  for (const LayoutFinding& finding : info.findings) {
    block += label(Text::kInfoFinding) +
             text_bytes(finding_text(finding.kind)) + ' ' +
             measure_text(finding);
    // The better layout is named only where it differs from the claimed one; otherwise the finding
    // shows its measure alone.
    if (!(finding.better == claimed_layout(info)))
      block += std::string(" (") + text_bytes(Text::kInfoBetter) + ": " +
               layout_text(finding.better) + ')';
    block += '\n';
  }
  return block;
}

InputInfo describe_input(const FileRun& run,
                         const InputDescription& description) {
  const ConvSettings& settings = run.settings;
  InputInfo info;
  info.name = run.line.input_name;
  info.container = description.container->name;
  info.decoded = description.decoded;
  info.headerless = description.headerless;
  if (info.headerless) {
    // The empty check is needed because substr(1, 3) throws on an empty view. At most three
    // characters after the dot are kept, and only 'a' to 'z' are raised, whatever the locale:
    // ".s44" gives "S44".
    const std::string_view extension = split_path(info.name).extension;
    if (!extension.empty())
      for (const char c : extension.substr(1, 3))
        info.extension += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  info.coding = settings.coding[kInputSide];
  const int valid = settings.valid_bits[kInputSide];
  // A count of valid bits above zero wins over the coding's full width; zero means that there is
  // none to use.
  info.bits = valid > 0 ? valid : container_bits(info.coding);
  // Both codings hold one 8-bit code a sample, so a count of valid bits does not apply to them.
  if (info.coding == kCodingMuLaw || info.coding == kCodingALaw) info.bits = 8;
  info.sign = settings.sign[kInputSide];
  info.channels = settings.channels[kInputSide];
  // For one or two channels the settings' mask is passed over, so the mask follows from the count
  // alone.
  info.channel_mask = info.channels > 2 ? settings.channel_mask[kInputSide]
                                        : default_channel_mask(info.channels);
  info.rate = settings.rate[kInputSide];
  // An unknown size leaves the frames unset. The division drops a partial frame at the end: with
  // four-byte frames, 1002 bytes give 250.
  if (description.sample_bytes != kSizeUnknown)
    info.frames = description.sample_bytes / static_cast<uint64_t>(frame_bytes(
                                                 info.coding, info.channels));
  info.tags = run.tags;
  return info;
}

}  // namespace rpkt
