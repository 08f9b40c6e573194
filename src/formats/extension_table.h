// The formats the tool knows, told apart by file-name extension alone.
//
// classify_extension compares the dot and the next three characters of a
// name's extension, without regard to ASCII case, with the extension table
// in order; the first equal entry wins. The output-extension table picks the
// fixed-family member that matches a stream's channels and rate.
#ifndef RPKT_FORMATS_EXTENSION_TABLE_H_
#define RPKT_FORMATS_EXTENSION_TABLE_H_

#include <string_view>

#include "common/settings.h"

namespace rpkt {

struct FormatEntry {
  const char* extension;
  FormatCode code;
  SampleCoding coding;  // kCodingUnset for a container: the file decides
  int channels;         // 0 where the format leaves it open
  RateCode rate;        // 0 where the format leaves it open
  SignMode sign;
};

struct OutputExtension {
  const char* extension;  // without its dot
  FormatCode code;
};

FormatCode classify_extension(std::string_view name);

// The first table entry with `code`, or nullptr when no entry has it.
const FormatEntry* find_format(FormatCode code);

// The rate of `hz` hertz, or 0 when it lies outside kMinRate..kMaxRate.
RateCode rate_for_hz(uint32_t hz);

// The fixed-family member for `channels` (1 mono, anything else stereo) and
// `rate`. A rate that is none of the six takes the member whose rate is an
// exact integer multiple or divisor of it (96 kHz gives 48, 11.025 kHz
// 22.05, 4 kHz 16), the nearest such by ratio; where none is, the member
// nearest by ratio (37.8 kHz gives 44.1, 7.999 kHz 16). Ties go to the
// higher rate. An unknown rate (0) takes 44.1 kHz.
OutputExtension output_extension_for(int channels, RateCode rate);

}  // namespace rpkt

#endif  // RPKT_FORMATS_EXTENSION_TABLE_H_
