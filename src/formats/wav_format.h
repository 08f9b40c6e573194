// What a WAV input's "fmt " body describes, as the converter reads it.
//
// Two encodings are read: PCM (format tag 1) of 8, 16, 24 or 32 bits per
// sample, and IEEE float (tag 3) of 32 bits, in one or two channels. The
// extensible form (tag 0xFFFE) counts as its subformat when that is the
// standard PCM or float GUID, xxxxxxxx-0000-0010-8000-00aa00389b71 with
// the tag as its first field; its bits per sample give the container, whose
// top bits hold the sample. Anything else is not supported: mu-law, A-law,
// ADPCM, 64-bit float, 12-bit PCM, no channels or more than two, an unknown
// GUID.
#ifndef RPKT_FORMATS_WAV_FORMAT_H_
#define RPKT_FORMATS_WAV_FORMAT_H_

#include <cstdint>

#include "common/settings.h"
#include "formats/wav_chunks.h"

namespace rpkt {

struct WavStream {
  SampleCoding coding;  // kCodingUnset when the encoding is not supported
  int channels;         // 1 or 2
  RateCode rate;        // 0 when the rate is none of the six
  SignMode sign;        // 8-bit WAV data is unsigned, all other signed
};

// `body` holds kWavFormatKept bytes, zero past the chunk's size.
WavStream read_wav_format(const uint8_t* body);

}  // namespace rpkt

#endif  // RPKT_FORMATS_WAV_FORMAT_H_
