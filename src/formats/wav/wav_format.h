// What a WAV input's "fmt " body describes, as the converter reads it.
//
// Read, in 1 to 8 channels:
// - PCM (format tag 1) of 1 to 32 bits per sample. Each sample takes the
//   fewest whole bytes that hold its bits, its container, and fills the
//   container's top bits: 12 bits are read in 2 bytes, 20 in 3. Samples of
//   up to 8 bits are unsigned, the others signed.
// - IEEE float (tag 3) of 32 or 64 bits.
// - G.711 A-law (tag 6) and mu-law (tag 7), 8 bits per sample.
// - The extensible form (tag 0xFFFE) of these, when its subformat is the
//   standard GUID xxxxxxxx-0000-0010-8000-00aa00389b71 with the tag as its
//   first field. Its bits per sample give the container, and its valid bits
//   (when not 0) how many of the container's top bits hold the sample: 24
//   valid bits in a 32-bit container.
// The block align must be the channels times the container's bytes.
// Anything else is not supported: ADPCM and other codecs, float of other
// widths, no channels, a block align of another size, more valid bits than
// the container holds, an unknown GUID. More than eight channels are read
// as a count, which the caller refuses.
//
// The extensible form's channel mask gives the speakers of more than two
// channels; a plain "fmt " of more than two has default_channel_mask's.
//
// In a RIFX file the fields and the samples are big-endian, and so is the
// tag in the first two bytes of the extensible subformat; the rest of the
// GUID is laid out as in a RIFF file, as sox writes it.
#ifndef RPKT_FORMATS_WAV_WAV_FORMAT_H_
#define RPKT_FORMATS_WAV_WAV_FORMAT_H_

#include <cstdint>

#include "common/settings.h"
#include "formats/wav/wav_bytes.h"
#include "formats/wav/wav_chunks.h"

namespace rpkt {

struct WavStream {
  SampleCoding coding;    // kCodingUnset when the encoding is not supported
  int channels;           // as the header gives them, 1 to 65535
  uint32_t channel_mask;  // for more than two channels
  RateCode rate;          // 0 outside kMinRate..kMaxRate
  SignMode sign;          // PCM of up to 8 bits is unsigned, all else signed
  int valid_bits;         // the bits that hold the sample; 8 for G.711
  bool foreign;           // its tag is none of PCM, float, A-law and u-law
};

// `body` holds kWavFormatKept bytes, zero past the chunk's size, in the
// byte order of the file.
WavStream read_wav_format(const uint8_t* body, ByteOrder order);

}  // namespace rpkt

#endif  // RPKT_FORMATS_WAV_WAV_FORMAT_H_
