/*
 * Turns the raw COMM bytes into the stream description that the input side checks and copies to
 * its settings. The compression type picks a table row, the row and the bit count together settle
 * the coding, and the rate is converted apart from them. Problems are reported in the result, as
 * an unset coding or a zero rate, and left to the caller to refuse. The reverse rate conversion
 * serves the header writer.
 */
#include "formats/aiff/aiff_format.h"

#include "formats/wav/wav_bytes.h"

namespace rpkt {
namespace {

constexpr ByteOrder kBig = ByteOrder::kBig;
constexpr int kExponentBias = 16383;

// A PCM sample's container of `bytes` bytes.
SampleCoding pcm_coding(uint32_t bytes, bool little) {
  switch (bytes) {
    case 1: return kCoding8Bit;
    case 2: return little ? kCoding16Low : kCoding16High;
    case 3: return little ? kCoding24Low : kCoding24High;
    default: return little ? kCoding32Low : kCoding32High;
  }
}

// The compression types read, as each writer spells them: integers of
// their own width ('in24', 'in32') or of the bits' whole bytes (the rest).
struct Compression {
  const char* type;
  SampleCoding coding;  // kCodingUnset: PCM in the whole bytes of the bits
  bool little;          // PCM low byte first
  SignMode sign;
};

// The first row must stay plain big-endian PCM: read_aiff_format takes it by index for AIFF files,
// which carry no type.
constexpr Compression kCompressions[] = {
    {"NONE", kCodingUnset, false, kSigned},
    {"twos", kCodingUnset, false, kSigned},
    {"sowt", kCodingUnset, true, kSigned},
    {"raw ", kCoding8Bit, false, kUnsigned},
    {"in24", kCoding24High, false, kSigned},
    {"in32", kCoding32High, false, kSigned},
    {"fl32", kCodingFloat32High, false, kSigned},
    {"FL32", kCodingFloat32High, false, kSigned},
    {"fl64", kCodingFloat64High, false, kSigned},
    {"FL64", kCodingFloat64High, false, kSigned},
    {"ulaw", kCodingMuLaw, false, kSigned},
    {"ULAW", kCodingMuLaw, false, kSigned},
    {"alaw", kCodingALaw, false, kSigned},
    {"ALAW", kCodingALaw, false, kSigned},
};

// The coding of `type` for samples of `bits`; kCodingUnset where they do
// not fit it.
SampleCoding coding_for(const Compression& type, uint32_t bits) {
  const SampleCoding coding = type.coding;
  // Bits round up to whole bytes: 12 bits give (12 + 7) / 8 = 2 bytes, 20 bits give 3. The 1 to 32
  // limit keeps pcm_coding within 1 to 4 bytes.
  if (coding == kCodingUnset)
    return bits >= 1 && bits <= 32 ? pcm_coding((bits + 7) / 8, type.little)
                                   : kCodingUnset;
  if (coding == kCodingMuLaw || coding == kCodingALaw) return coding;
  const uint32_t width = 8 * static_cast<uint32_t>(sample_bytes(coding));
  // A float must match its width exactly, while fixed-width integers may use fewer bits: "in24"
  // takes 20 but not 25.
  if (is_float(coding)) return bits == width ? coding : kCodingUnset;
  return bits >= 1 && bits <= width ? coding : kCodingUnset;
}

const Compression* find_compression(const uint8_t* type) {
  for (const Compression& c : kCompressions)
    if (is_tag(type, c.type)) return &c;
  return nullptr;
}

}  // namespace

uint32_t extended_to_hz(const uint8_t* at) {
  const uint32_t sign_exponent = get_u16(at, kBig);
  const uint64_t mantissa = static_cast<uint64_t>(get_u32(at + 2, kBig)) << 32 |
                            get_u32(at + 6, kBig);
  if (sign_exponent & 0x8000u) return 0;
  // The value is mantissa / 2^shift.
  const int shift = kExponentBias + 63 - static_cast<int>(sign_exponent);
  // Infinity and NaN end here too, as their top exponent makes the shift negative. A shift of 64
  // stays, since 0.5 to just under 1 rounds up to 1.
  if (shift <= 31 || shift > 64) return 0;  // 2^32 or more, or below 0.5
  // Shifting a 64-bit value by 64 is undefined, so that case is set to 0 by hand.
  const uint64_t whole = shift == 64 ? 0 : mantissa >> shift;
  const uint64_t half = mantissa >> (shift - 1) & 1;
  const uint64_t rounded = whole + half;
  // Rounding can still carry past 32 bits: 4294967295.5 becomes 2^32 and gives 0.
  return rounded > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(rounded);
}

void hz_to_extended(uint32_t hz, uint8_t* at) {
  for (int i = 0; i < 10; ++i) at[i] = 0;
  // Zero has no set bit, so the search below would never find one; ten zero bytes stand for it.
  if (hz == 0) return;
  int top = 31;
  while ((hz >> top & 1) == 0) --top;
  const uint32_t exponent = static_cast<uint32_t>(kExponentBias + top);
  // The format stores its leading 1, so the highest set bit moves to bit 63: 44100 has top 15,
  // exponent 0x400E and mantissa bytes AC 44, then zeros.
  const uint64_t mantissa = static_cast<uint64_t>(hz) << (63 - top);
  at[0] = static_cast<uint8_t>(exponent >> 8);
  at[1] = static_cast<uint8_t>(exponent);
  for (int i = 0; i < 8; ++i)
    at[2 + i] = static_cast<uint8_t>(mantissa >> (56 - 8 * i));
}

AiffStream read_aiff_format(const uint8_t* comm, bool compressed) {
  const uint32_t channels = get_u16(comm, kBig);
  const uint32_t bits = get_u16(comm + 6, kBig);
  const Compression* type =
      compressed ? find_compression(comm + 18) : &kCompressions[0];
  AiffStream stream;
  stream.coding = type != nullptr ? coding_for(*type, bits) : kCodingUnset;
  stream.foreign = type == nullptr;
  stream.sign = type != nullptr ? type->sign : kSigned;
  // This leaves foreign false, so the caller refuses the file instead of handing it over.
  if (channels == 0) stream.coding = kCodingUnset;
  stream.channels = static_cast<int>(channels);
  stream.rate_hz = extended_to_hz(comm + 8);
  const bool law =
      stream.coding == kCodingMuLaw || stream.coding == kCodingALaw;
  stream.valid_bits = law ? 8 : static_cast<int>(bits);
  return stream;
}

}  // namespace rpkt
