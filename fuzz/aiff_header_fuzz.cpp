// AIFF inputs walked chunk by chunk from any bytes, and the header built
// from any output side.
//
// Walking: the bytes are the file, read once through a source that seeks
// over chunks and once through one that cannot. Both walks must come to
// the same verdict, COMM bytes, data length, texts and position, and so
// must two walks of the chunks after the samples; a walk
// that finds the samples leaves the source inside the file or at its end,
// and what COMM is read as must be a supported coding in the count it
// gives (none for no channels), or none. Rates: any 32-bit rate written as an
// 80-bit float reads back the same. Building: a few of the bytes choose an
// output side of 1 to 8 channels and a data length; walking the built header
// back must give the side, the length and the first sample byte at the header's
// size.
#include <cstdint>
#include <cstring>

#include "check.h"
#include "common/settings.h"
#include "formats/aiff/aiff_chunks.h"
#include "formats/aiff/aiff_format.h"
#include "formats/aiff/aiff_header.h"
#include "formats/tags/tag_names.h"
#include "memory_file.h"

namespace {

bool same_texts(const std::vector<rpkt::AiffText>& a,
                const std::vector<rpkt::AiffText>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::strcmp(a[i].id, b[i].id) != 0 || a[i].bytes != b[i].bytes)
      return false;
  return true;
}

void walk_any(const uint8_t* data, size_t size) {
  MemoryFile seeking{data, size};
  MemoryFile reading{data, size};
  const rpkt::AiffChunks a =
      rpkt::walk_aiff_chunks({&read_memory, &seeking, &seek_memory});
  const rpkt::AiffChunks b = rpkt::walk_aiff_chunks({&read_memory, &reading});
  FUZZ_CHECK(a.result == b.result);
  if (a.result != rpkt::AiffWalk::kFound) return;
  FUZZ_CHECK(std::memcmp(a.comm, b.comm, sizeof a.comm) == 0);
  FUZZ_CHECK(a.compressed == b.compressed);
  FUZZ_CHECK(a.data_length == b.data_length);
  FUZZ_CHECK(a.real_length == b.real_length);
  // A real size promises what its SSND holds after the offset.
  if (a.real_length) FUZZ_CHECK(a.data_length < 0x7F000000u);
  FUZZ_CHECK(a.padded == b.padded);
  FUZZ_CHECK(same_texts(a.texts, b.texts));
  FUZZ_CHECK(reading.at <= size);
  FUZZ_CHECK(seeking.at == reading.at);
  for (const rpkt::AiffText& text : a.texts)
    FUZZ_CHECK(text.bytes.size() <= rpkt::kAiffTextKept);
  const rpkt::AiffStream stream = rpkt::read_aiff_format(a.comm, a.compressed);
  // The count as COMM gives it: none is not read.
  FUZZ_CHECK(stream.channels == static_cast<int>(a.comm[0] << 8 | a.comm[1]));
  if (stream.channels == 0) FUZZ_CHECK(stream.coding == rpkt::kCodingUnset);
  if (stream.coding != rpkt::kCodingUnset)
    FUZZ_CHECK(rpkt::sample_bytes(stream.coding) <= 8);
}

// The chunks after the samples, walked from any bytes: only text chunks
// that fit are kept, and a walk that cannot seek finds the same ones.
void trailer_any(const uint8_t* data, size_t size) {
  MemoryFile seeking{data, size};
  MemoryFile reading{data, size};
  std::vector<rpkt::AiffText> a;
  std::vector<rpkt::AiffText> b;
  // Right after the samples of an odd SSND size, or of an even one.
  const bool after_odd = size > 0 && (data[0] & 1);
  FUZZ_CHECK(rpkt::walk_aiff_trailer({&read_memory, &seeking, &seek_memory},
                                     after_odd, a));
  FUZZ_CHECK(rpkt::walk_aiff_trailer({&read_memory, &reading}, after_odd, b));
  FUZZ_CHECK(same_texts(a, b));
  for (const rpkt::AiffText& text : a) {
    FUZZ_CHECK(text.bytes.size() <= rpkt::kAiffTextKept);
    FUZZ_CHECK(rpkt::field_for_aiff_id(text.id) != nullptr);
  }
}

void rate_round_trip(const uint8_t* data, size_t size) {
  if (size < 4) return;
  const uint32_t hz = static_cast<uint32_t>(data[0]) << 24 |
                      static_cast<uint32_t>(data[1]) << 16 |
                      static_cast<uint32_t>(data[2]) << 8 | data[3];
  uint8_t bytes[10];
  rpkt::hz_to_extended(hz, bytes);
  FUZZ_CHECK(rpkt::extended_to_hz(bytes) == hz);
}

constexpr rpkt::SampleCoding kOutputCodings[] = {
    rpkt::kCoding8Bit,   rpkt::kCoding16High,      rpkt::kCoding24High,
    rpkt::kCoding32High, rpkt::kCodingFloat32High, rpkt::kCodingFloat64High};
constexpr rpkt::RateCode kRates[] = {8000,  11025,  22050, 44100,
                                     96000, 384000, 1000,  7999};

void build_any(const uint8_t* data, size_t size) {
  if (size < 6) return;
  rpkt::ConvSettings s;
  const rpkt::SampleCoding coding = kOutputCodings[data[0] % 6];
  s.coding[rpkt::kOutputSide] = coding;
  s.channels[rpkt::kOutputSide] = data[1] % rpkt::kMaxChannels + 1;
  s.rate[rpkt::kOutputSide] =
      kRates[(data[1] >> 3) % (sizeof kRates / sizeof kRates[0])];
  const uint64_t frame = static_cast<uint64_t>(
      rpkt::frame_bytes(coding, s.channels[rpkt::kOutputSide]));
  const size_t header_size = rpkt::build_aiff_header(s, 0).size;
  uint64_t length = (static_cast<uint64_t>(data[2]) << 24 | data[3] << 16 |
                     data[4] << 8 | data[5]) %
                    (rpkt::aiff_max_data_length(header_size) + 1);
  length -= length % frame;
  const rpkt::AiffHeader header = rpkt::build_aiff_header(s, length);
  FUZZ_CHECK(header.size == header_size);
  FUZZ_CHECK(header.size + length + (length & 1) <= 0x7FFFFFFFu);
  MemoryFile file{header.bytes, header.size};
  const rpkt::AiffChunks chunks =
      rpkt::walk_aiff_chunks({&read_memory, &file, &seek_memory});
  FUZZ_CHECK(chunks.result == rpkt::AiffWalk::kFound);
  FUZZ_CHECK(file.at == header.size);
  FUZZ_CHECK(chunks.data_length == length);
  const rpkt::AiffStream stream =
      rpkt::read_aiff_format(chunks.comm, chunks.compressed);
  FUZZ_CHECK(stream.coding == coding);
  FUZZ_CHECK(stream.channels == s.channels[rpkt::kOutputSide]);
  FUZZ_CHECK(stream.rate_hz ==
             static_cast<uint32_t>(s.rate[rpkt::kOutputSide]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  walk_any(data, size);
  trailer_any(data, size);
  rate_round_trip(data, size);
  build_any(data, size);
  return 0;
}
