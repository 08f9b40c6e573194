// The header that AIFF outputs get, every field written byte by byte,
// big-endian: "FORM", "COMM" and the "SSND" header, after which the samples
// follow, then a pad byte when their count is odd.
//
// Integer samples make a plain AIFF file (54 bytes of header); float ones
// an AIFF-C file of type "fl32" or "fl64", with its "FVER" chunk (92
// bytes). The FORM size counts the pad byte, and so every size holds the
// whole file: the most sample bytes are those that keep the file within
// 0x7FFFFFFF bytes, the pad byte included.
#ifndef RPKT_FORMATS_AIFF_AIFF_HEADER_H_
#define RPKT_FORMATS_AIFF_AIFF_HEADER_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"

namespace rpkt {

constexpr size_t kAiffHeaderMax = 92;

// The most sample bytes an output behind a header of `header_size` bytes
// holds: one more, with its pad byte, would pass 0x7FFFFFFF bytes.
constexpr uint64_t aiff_max_data_length(size_t header_size) {
  return 0x7FFFFFFFu - header_size - 1;
}

// The big-endian coding that an output of `coding` is written in: 16-bit
// samples low byte first become high byte first, and so on. 8-bit samples
// keep theirs.
SampleCoding aiff_coding(SampleCoding coding);

struct AiffHeader {
  uint8_t bytes[kAiffHeaderMax];
  size_t size;  // 54, or 92 for a float output
};

// The header of the output side of `settings` (whose coding is one of
// aiff_coding's) for `data_length` sample bytes, at most
// aiff_max_data_length of its size.
AiffHeader build_aiff_header(const ConvSettings& settings,
                             uint64_t data_length);

}  // namespace rpkt

#endif  // RPKT_FORMATS_AIFF_AIFF_HEADER_H_
