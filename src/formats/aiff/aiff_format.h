// What an AIFF or AIFF-C input's "COMM" body describes, as the converter
// reads it, and the 80-bit extended float that holds its rate.
//
// Read, in 1 to 8 channels, in the file's order:
// - AIFF, and AIFF-C of compression type "NONE" or "twos": big-endian PCM
//   of 1 to 32 bits, each sample in the fewest whole bytes that hold it,
//   filling their top bits; "sowt" is the same with the low byte first.
//   All are signed, 8-bit samples too.
// - AIFF-C "in24" and "in32": big-endian PCM in 3 and 4 bytes, of up to
//   24 and 32 bits; "raw ": unsigned PCM of up to 8 bits in one byte.
// - AIFF-C "fl32" and "fl64" (or "FL32" and "FL64"): IEEE floats of 32
//   and 64 bits, big-endian.
// - AIFF-C "ulaw" and "alaw" (or "ULAW" and "ALAW"): G.711, one byte a
//   sample, whatever size the COMM body gives.
// Anything else is not supported: other compression types, more bits than
// a type's samples hold, float of other sizes, no channels. More than
// eight channels are read as a count, which the caller refuses.
//
// The rate is rounded to the nearest hertz: an old 22,254.545 Hz file reads
// as 22,255 Hz.
#ifndef RPKT_FORMATS_AIFF_AIFF_FORMAT_H_
#define RPKT_FORMATS_AIFF_AIFF_FORMAT_H_

#include <cstdint>

#include "common/settings.h"
#include "formats/aiff/aiff_chunks.h"

namespace rpkt {

struct AiffStream {
  SampleCoding coding;  // kCodingUnset when the encoding is not supported
  int channels;         // as COMM gives them, 0 to 65535
  uint32_t rate_hz;     // 0 for a rate below 0.5 Hz, negative, or not finite
  SignMode sign;        // unsigned for "raw ", all else signed
  int valid_bits;       // the bits that hold the sample; 8 for G.711
  bool foreign;         // a compression type that is none of those read
};

// `comm` holds kAiffCommKept bytes, zero past the chunk's size.
AiffStream read_aiff_format(const uint8_t* comm, bool compressed);

// An 80-bit extended float, high byte first, rounded to the nearest
// integer (halves away from zero); 0 when it is negative, below 0.5 or at
// least 2^32, or not a number.
uint32_t extended_to_hz(const uint8_t* at);

// `hz` as an 80-bit extended float, exactly.
void hz_to_extended(uint32_t hz, uint8_t* at);

}  // namespace rpkt

#endif  // RPKT_FORMATS_AIFF_AIFF_FORMAT_H_
