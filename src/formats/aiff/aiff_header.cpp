/*
 * Lays out an AIFF or AIFF-C header front to back in a fixed buffer, with the sizes worked out
 * beforehand from the coding and the data length. The header's size depends on the coding alone,
 * so one built for length 0 can later be overwritten in place with the final one. Codings must
 * already have passed through aiff_coding.
 */
#include "formats/aiff/aiff_header.h"

#include <cstring>

#include "formats/aiff/aiff_format.h"

namespace rpkt {
namespace {

// AIFF-C's version 1 timestamp, the one its readers know.
constexpr uint32_t kAifcVersion = 0xA2805140u;

// Does no bounds check: the buffer must hold all that is put, here at most kAiffHeaderMax bytes.
class HeaderWriter {
 public:
  explicit HeaderWriter(uint8_t* at) : at_(at) {}
  void tag(const char* id) { put(id, 4); }
  void u16(uint32_t v) { bytes({v >> 8, v}); }
  void u32(uint32_t v) { bytes({v >> 24, v >> 16, v >> 8, v}); }
  void put(const void* from, size_t count) {
    std::memcpy(at_ + size_, from, count);
    size_ += count;
  }
  size_t size() const { return size_; }

 private:
  void bytes(std::initializer_list<uint32_t> values) {
    // The cast keeps the low byte, so callers pass shifted values unmasked: 0x1234 goes in as 0x12
    // and 0x1234, and comes out as 12 34.
    for (uint32_t v : values) at_[size_++] = static_cast<uint8_t>(v);
  }
  uint8_t* at_;
  size_t size_ = 0;
};

// A float output's compression type and its name, as a Pascal string
// padded to an even size: 22 bytes either way.
void put_compression(HeaderWriter& out, SampleCoding coding) {
  const bool single = coding == kCodingFloat32High;
  out.tag(single ? "fl32" : "fl64");
  // The literals are split because a hex escape would otherwise swallow the digits after it. 0x15
  // is 21, the name's length.
  const char* name = single ? "\x15"
                              "32-bit floating point"
                            : "\x15"
                              "64-bit floating point";
  out.put(name, 22);
}

}  // namespace

SampleCoding aiff_coding(SampleCoding coding) {
  switch (coding) {
    case kCoding16Low: return kCoding16High;
    case kCoding24Low: return kCoding24High;
    case kCoding32Low: return kCoding32High;
    case kCodingFloat32: return kCodingFloat32High;
    case kCodingFloat64: return kCodingFloat64High;
    default: return coding;
  }
}

AiffHeader build_aiff_header(const ConvSettings& settings,
                             uint64_t data_length) {
  const SampleCoding coding = settings.coding[kOutputSide];
  const int channels = channel_count(settings.channels[kOutputSide]);
  const bool compressed = is_float(coding);
  const uint32_t frame = static_cast<uint32_t>(frame_bytes(coding, channels));
  const uint32_t comm_size = compressed ? 44 : 18;
  // 54 is 12 for FORM, 26 for COMM and 16 for SSND; AIFF-C adds 12 for FVER and 26 of type and
  // name.
  const uint32_t header_size = compressed ? 92 : 54;
  const uint32_t length = static_cast<uint32_t>(data_length);

  AiffHeader header;
  HeaderWriter out(header.bytes);
  out.tag("FORM");
  // Leaves out FORM's own id and size but counts the pad: 101 sample bytes give 54 - 8 + 101 + 1 =
  // 148.
  out.u32(header_size - 8 + length + (length & 1));
  out.tag(compressed ? "AIFC" : "AIFF");
  if (compressed) {
    out.tag("FVER");
    out.u32(4);
    out.u32(kAifcVersion);
  }
  out.tag("COMM");
  out.u32(comm_size);
  out.u16(static_cast<uint32_t>(channels));
  out.u32(length / frame);
  out.u16(static_cast<uint32_t>(8 * sample_bytes(coding)));
  uint8_t rate[10];
  hz_to_extended(static_cast<uint32_t>(settings.rate[kOutputSide]), rate);
  out.put(rate, sizeof rate);
  if (compressed) put_compression(out, coding);
  out.tag("SSND");
  // Unlike FORM's size, this leaves the pad out: 101 sample bytes give 109, whose oddness tells a
  // reader that a pad follows.
  out.u32(8 + length);
  out.u32(0);  // offset
  out.u32(0);  // block size
  header.size = out.size();
  return header;
}

}  // namespace rpkt
