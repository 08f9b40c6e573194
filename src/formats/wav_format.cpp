/*
 * Interprets a little-endian "fmt " body as PCM or 32-bit float in one or two channels.
 * read_wav_format takes the tag from encoding_tag, which looks through the extensible form, and
 * passes it with the bit width to coding_for. Unsupported input is reported through kCodingUnset
 * or a zero rate, and the other fields are filled in regardless.
 */
#include "formats/wav_format.h"

#include <cstring>

#include "formats/wav_bytes.h"

namespace rpkt {
namespace {

constexpr uint32_t kTagPcm = 1;
constexpr uint32_t kTagFloat = 3;
constexpr uint32_t kTagExtensible = 0xFFFE;

// The GUID of the extensible form's subformat after its first field.
constexpr uint8_t kGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                   0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Matches exactly, so 44099 gives 0 just as 8000 does.
RateCode rate_code_for_hz(uint32_t hz) {
  switch (hz) {
    case 16000: return 1600;
    case 22050: return 2205;
    case 24000: return 2400;
    case 32000: return 3200;
    case 44100: return 4410;
    case 48000: return 4800;
    default: return 0;
  }
}

// The tag that says how samples are coded; 0 for an unknown subformat.
uint32_t encoding_tag(const uint8_t* body) {
  const uint32_t tag = get_u16(body);
  if (tag != kTagExtensible) return tag;
  if (std::memcmp(body + 28, kGuidTail, sizeof kGuidTail) != 0) return 0;
  const uint32_t subformat = get_u32(body + 24);
  // The first GUID field is compared as all 32 bits, so a value whose low half alone is 1 is
  // refused.
  return subformat == kTagPcm || subformat == kTagFloat ? subformat : 0;
}

SampleCoding coding_for(uint32_t tag, uint32_t bits) {
  if (tag == kTagFloat) return bits == 32 ? kCodingFloat32 : kCodingUnset;
  if (tag != kTagPcm) return kCodingUnset;
  switch (bits) {
    case 8: return kCoding8Bit;
    case 16: return kCoding16Low;
    case 24: return kCoding24Low;
    case 32: return kCoding32Low;
    default: return kCodingUnset;
  }
}

}  // namespace

WavStream read_wav_format(const uint8_t* body) {
  WavStream stream;
  const uint32_t channels = get_u16(body + 2);
  // With 0 or 3 channels the coding stays unset, which is what marks the stream as refused; the
  // channel field below still says 2.
  stream.coding = channels == 1 || channels == 2
                      ? coding_for(encoding_tag(body), get_u16(body + 14))
                      : kCodingUnset;
  stream.channels = channels == 1 ? 1 : 2;
  stream.rate = rate_code_for_hz(get_u32(body + 4));
  stream.sign = stream.coding == kCoding8Bit ? kUnsigned : kSigned;
  return stream;
}

}  // namespace rpkt
