#include "formats/extension_table.h"

#include <string>

#include "formats/path.h"

namespace rpkt {
namespace {

// In the order a name's extension is compared with it.
constexpr FormatEntry kFormats[] = {
    {".M44", 0, kCoding16High, 1, 44100, kSigned},
    {".P44", 0, kCoding16High, 1, 44100, kSigned},
    {".S44", 1, kCoding16High, 2, 44100, kSigned},
    {".M32", 2, kCoding16High, 1, 32000, kSigned},
    {".P32", 2, kCoding16High, 1, 32000, kSigned},
    {".S32", 3, kCoding16High, 2, 32000, kSigned},
    {".M48", 4, kCoding16High, 1, 48000, kSigned},
    {".P48", 4, kCoding16High, 1, 48000, kSigned},
    {".S48", 5, kCoding16High, 2, 48000, kSigned},
    {".M22", 6, kCoding16High, 1, 22050, kSigned},
    {".S22", 7, kCoding16High, 2, 22050, kSigned},
    {".M16", 8, kCoding16High, 1, 16000, kSigned},
    {".S16", 9, kCoding16High, 2, 16000, kSigned},
    {".M24", 10, kCoding16High, 1, 24000, kSigned},
    {".S24", 11, kCoding16High, 2, 24000, kSigned},
    {".PC8", kFormatPC8, kCoding8Bit, 0, 0, kSigned},
    {".PHL", kFormatPHL, kCoding16High, 0, 0, kSigned},
    {".P16", kFormatP16, kCoding16Low, 0, 0, kSigned},
    {".WAV", kFormatWAV, kCodingUnset, 0, 0, kSignUnset},
    {".FLA", kFormatFLAC, kCodingUnset, 0, 0, kSignUnset},
    {".AIF", kFormatAIFF, kCodingUnset, 0, 0, kSignUnset},
    {".W64", kFormatW64, kCodingUnset, 0, 0, kSignUnset},
    {".VOC", kFormatVOC, kCodingUnset, 0, 0, kSignUnset},
    {".AU", kFormatAU, kCodingUnset, 0, 0, kSignUnset},
    {".SND", kFormatAU, kCodingUnset, 0, 0, kSignUnset},
    {".CAF", kFormatCAF, kCodingUnset, 0, 0, kSignUnset},
    {".SVX", kFormatSVX, kCodingUnset, 0, 0, kSignUnset},
    {".IFF", kFormatSVX, kCodingUnset, 0, 0, kSignUnset},
    {".SF", kFormatIRCAM, kCodingUnset, 0, 0, kSignUnset},
    {".NIS", kFormatNIST, kCodingUnset, 0, 0, kSignUnset},
    {".SPH", kFormatNIST, kCodingUnset, 0, 0, kSignUnset},
    {".AVR", kFormatAVR, kCodingUnset, 0, 0, kSignUnset},
    {".PAF", kFormatPAF, kCodingUnset, 0, 0, kSignUnset},
    {".WVE", kFormatWVE, kCodingUnset, 0, 0, kSignUnset},
    {".OGG", kFormatOgg, kCodingUnset, 0, 0, kSignUnset},
    {".OGA", kFormatOgg, kCodingUnset, 0, 0, kSignUnset},
    {".OPU", kFormatOgg, kCodingUnset, 0, 0, kSignUnset},
    {".MP3", kFormatMP3, kCodingUnset, 0, 0, kSignUnset},
};

// One rate's mono and stereo members.
struct OutputExtensionRow {
  RateCode rate;
  OutputExtension mono;
  OutputExtension stereo;
};

// clang-format off
constexpr OutputExtensionRow kOutputExtensions[] = {
    {16000, {"M16", 8}, {"S16", 9}},
    {22050, {"M22", 6}, {"S22", 7}},
    {24000, {"M24", 10}, {"S24", 11}},
    {32000, {"M32", 2}, {"S32", 3}},
    {44100, {"M44", 0}, {"S44", 1}},
    {48000, {"M48", 4}, {"S48", 5}},
};
// clang-format on

// True when a / b is nearer 1 than c / d, all above 0 and a >= b, c >= d.
bool nearer(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  return a * d < c * b;
}

// How far `row` lies from `hz`: the larger rate and the smaller.
struct Distance {
  uint64_t larger;
  uint64_t smaller;
};

Distance distance(const OutputExtensionRow& row, uint64_t hz) {
  const uint64_t rate = static_cast<uint64_t>(row.rate);
  return rate > hz ? Distance{rate, hz} : Distance{hz, rate};
}

// The row nearest `hz` by ratio, ties to the higher rate; with
// `exact_only`, among the rows whose rate is an integer multiple or divisor
// of `hz` alone, and nullptr when none is. The rows rise in rate, so a
// later row that is as near wins.
const OutputExtensionRow* nearest_row(uint64_t hz, bool exact_only) {
  const OutputExtensionRow* best = nullptr;
  for (const OutputExtensionRow& row : kOutputExtensions) {
    const Distance d = distance(row, hz);
    if (exact_only && d.larger % d.smaller != 0) continue;
    if (best != nullptr) {
      const Distance b = distance(*best, hz);
      if (nearer(b.larger, b.smaller, d.larger, d.smaller)) continue;
    }
    best = &row;
  }
  return best;
}

}  // namespace

// Cutting the key to four characters lets longer spellings match: ".aiff" becomes ".AIF" and
// ".flac" becomes ".FLA". A shorter one such as ".wa" equals no entry and gives kNoFormat, as does
// a name without an extension.
FormatCode classify_extension(std::string_view name) {
  std::string_view extension = split_path(name).extension;
  if (extension.empty()) return kNoFormat;
  std::string key(extension.substr(0, 4));
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const FormatEntry& entry : kFormats)
    if (key == entry.extension) return entry.code;
  return kNoFormat;
}

// Codes repeat in the table, so order matters: code 0 yields the ".M44" entry, not ".P44". The
// pointer is to static data and is not to be freed.
const FormatEntry* find_format(FormatCode code) {
  for (const FormatEntry& entry : kFormats)
    if (entry.code == code) return &entry;
  return nullptr;
}

// Checks the range alone, so a rate between two table rates passes unchanged.
RateCode rate_for_hz(uint32_t hz) {
  const bool known = hz >= static_cast<uint32_t>(kMinRate) &&
                     hz <= static_cast<uint32_t>(kMaxRate);
  return known ? static_cast<RateCode>(hz) : 0;
}

OutputExtension output_extension_for(int channels, RateCode rate) {
  // An unknown rate (0) is taken as 44.1 kHz.
  const uint64_t hz = rate > 0 ? static_cast<uint64_t>(rate) : 44100;
  const OutputExtensionRow* row = nearest_row(hz, true);
  if (row == nullptr) row = nearest_row(hz, false);
  return channels == 1 ? row->mono : row->stereo;
}

}  // namespace rpkt
