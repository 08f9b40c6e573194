/*
 * Turns the kept bytes of a "fmt " body into a WavStream. The effective tag is settled first, then
 * tag, bits and valid bits choose a coding, and the block align can still set that back to
 * kCodingUnset. Nothing is reported as an error: the caller has to look at the coding, and
 * `foreign` tells an unknown tag from a known one in an unsupported shape.
 */
#include "formats/wav/wav_format.h"

#include <cstring>

#include "formats/extension_table.h"

namespace rpkt {
namespace {

constexpr uint32_t kTagPcm = kWavTagPcm;
constexpr uint32_t kTagFloat = kWavTagFloat;
constexpr uint32_t kTagALaw = 6;
constexpr uint32_t kTagMuLaw = 7;
constexpr uint32_t kTagExtensible = kWavTagExtensible;

// The tag that says how samples are coded; 0 for an unknown subformat.
uint32_t encoding_tag(const uint8_t* body, ByteOrder order) {
  const uint32_t tag = get_u16(body, order);
  if (tag != kTagExtensible) return tag;
  // The tag sits at 24 and 25, the fixed 14 bytes of the GUID from 26 to 39. The 0 matches no case
  // in coding_for and makes the stream foreign.
  if (std::memcmp(body + 26, kWavGuidTail, sizeof kWavGuidTail) != 0) return 0;
  return get_u16(body + 24, order);
}

// A PCM sample's container of `bytes` bytes.
SampleCoding pcm_coding(uint32_t bytes, bool big) {
  switch (bytes) {
    case 1: return kCoding8Bit;
    case 2: return big ? kCoding16High : kCoding16Low;
    case 3: return big ? kCoding24High : kCoding24Low;
    default: return big ? kCoding32High : kCoding32Low;
  }
}

SampleCoding coding_for(uint32_t tag, uint32_t bits, uint32_t valid, bool big) {
  switch (tag) {
    case kTagPcm:
      if (bits < 1 || bits > 32 || valid > bits) return kCodingUnset;
      // Rounds up to whole bytes: 12 bits give 19 / 8 = 2, 20 bits give 27 / 8 = 3.
      return pcm_coding((bits + 7) / 8, big);
    case kTagFloat:
      if (bits == 32) return big ? kCodingFloat32High : kCodingFloat32;
      if (bits == 64) return big ? kCodingFloat64High : kCodingFloat64;
      return kCodingUnset;
    case kTagALaw: return bits == 8 ? kCodingALaw : kCodingUnset;
    case kTagMuLaw: return bits == 8 ? kCodingMuLaw : kCodingUnset;
    default: return kCodingUnset;
  }
}

}  // namespace

WavStream read_wav_format(const uint8_t* body, ByteOrder order) {
  const uint32_t channels = get_u16(body + 2, order);
  const uint32_t align = get_u16(body + 12, order);
  const uint32_t bits = get_u16(body + 14, order);
  const uint32_t tag = encoding_tag(body, order);
  uint32_t valid =
      get_u16(body, order) == kTagExtensible ? get_u16(body + 18, order) : 0;
  // Valid bits count for PCM only, and 0 there means that the whole container is used.
  if (valid == 0 || tag != kTagPcm) valid = bits;

  WavStream stream;
  stream.coding = coding_for(tag, bits, valid, order == ByteOrder::kBig);
  // 24-bit stereo needs an align of 2 * 3 = 6. The channel test keeps out a header with no
  // channels and an align of 0.
  const bool framed =
      channels >= 1 &&
      align == channels * static_cast<uint32_t>(sample_bytes(stream.coding));
  if (!framed) stream.coding = kCodingUnset;
  stream.channels = static_cast<int>(channels);
  const bool has_mask = get_u16(body, order) == kTagExtensible;
  stream.channel_mask = has_mask && channels > 2
                            ? get_u32(body + 20, order)
                            : default_channel_mask(static_cast<int>(channels));
  stream.rate = rate_for_hz(get_u32(body + 4, order));
  stream.sign = stream.coding == kCoding8Bit ? kUnsigned : kSigned;
  stream.valid_bits = static_cast<int>(valid);
  stream.foreign =
      tag != kTagPcm && tag != kTagFloat && tag != kTagALaw && tag != kTagMuLaw;
  return stream;
}

}  // namespace rpkt
