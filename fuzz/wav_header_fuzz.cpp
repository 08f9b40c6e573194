// WAV inputs walked chunk by chunk from any bytes, and the 44-byte header
// built from any output side.
//
// Walking: the bytes are the file. The walk must come to the verdict, the
// "fmt " bytes, the data length and the position that a plain model of the
// layout gives, which looks at the whole file at once (chunk sizes up to
// 2^32-1 included); what the "fmt " body is read as must agree with its
// fields. Building: a few of the bytes choose an output side and a data
// length; every field of the built header is checked, and walking it back
// must give the side again.
#include <cstdint>
#include <cstring>

#include "check.h"
#include "common/settings.h"
#include "formats/wav_chunks.h"
#include "formats/wav_format.h"
#include "formats/wav_header.h"

namespace {

uint32_t get_u16(const uint8_t* at) {
  return at[0] | static_cast<uint32_t>(at[1]) << 8;
}

uint32_t get_u32(const uint8_t* at) {
  return get_u16(at) | get_u16(at + 2) << 16;
}

uint64_t get_u64(const uint8_t* at) {
  return get_u32(at) | static_cast<uint64_t>(get_u32(at + 4)) << 32;
}

bool is(const uint8_t* at, const char* tag) {
  return std::memcmp(at, tag, 4) == 0;
}

struct Rate {
  rpkt::RateCode code;
  uint32_t hz;
};

constexpr Rate kRates[] = {{1600, 16000}, {2205, 22050}, {2400, 24000},
                           {3200, 32000}, {4410, 44100}, {4800, 48000}};

rpkt::RateCode code_for_hz(uint32_t hz) {
  for (const Rate& rate : kRates)
    if (rate.hz == hz) return rate.code;
  return 0;
}

// A file in memory, read as the walk reads a file.
struct Memory {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

int64_t read_memory(void* context, uint8_t* into, size_t count) {
  Memory& m = *static_cast<Memory*>(context);
  const size_t n = count < m.size - m.at ? count : m.size - m.at;
  std::memcpy(into, m.data + m.at, n);
  m.at += n;
  return static_cast<int64_t>(n);
}

struct Model {
  bool found = false;
  size_t data_at = 0;
  uint8_t format[rpkt::kWavFormatKept] = {};
  uint64_t length = rpkt::kToEndOfFile;
};

Model model_walk(const uint8_t* d, size_t n) {
  Model m;
  if (n < 12 || !is(d + 8, "WAVE")) return m;
  const bool wide = is(d, "RF64") || is(d, "BW64");
  if (!wide && !is(d, "RIFF")) return m;
  bool have_format = false;
  bool have_ds64 = false;
  uint64_t ds64 = 0;
  for (size_t at = 12;;) {
    if (n - at < 8) return m;
    const uint8_t* id = d + at;
    const uint64_t size = get_u32(d + at + 4);
    at += 8;
    if (is(id, "data")) {
      if (!have_format) return m;
      uint64_t length = size;
      if (size == 0xFFFFFFFFu) length = wide && have_ds64 ? ds64 : 0;
      m.length = length == 0 ? rpkt::kToEndOfFile : length;
      m.found = true;
      m.data_at = at;
      return m;
    }
    const uint64_t end = at + size + (size & 1);
    if (end > n) return m;
    if (is(id, "fmt ")) {
      if (size < 16) return m;
      if (get_u16(d + at) == 0xFFFE && size < 40) return m;
      std::memset(m.format, 0, sizeof m.format);
      std::memcpy(m.format, d + at, size < 40 ? size : 40);
      have_format = true;
    }
    if (wide && is(id, "ds64") && size >= 16) {
      ds64 = get_u64(d + at + 8);
      have_ds64 = true;
    }
    at = static_cast<size_t>(end);
  }
}

void check_walk(const uint8_t* data, size_t size) {
  Memory memory{data, size};
  const rpkt::WavChunks got = rpkt::walk_wav_chunks({&read_memory, &memory});
  const Model want = model_walk(data, size);
  FUZZ_CHECK(got.result != rpkt::WavWalk::kReadError);
  FUZZ_CHECK((got.result == rpkt::WavWalk::kFound) == want.found);
  if (!want.found) return;
  FUZZ_CHECK(memory.at == want.data_at);
  FUZZ_CHECK(got.data_length == want.length);
  FUZZ_CHECK(std::memcmp(got.format, want.format, sizeof want.format) == 0);

  // What the body is read as agrees with its fields.
  const uint8_t* f = got.format;
  const rpkt::WavStream stream = rpkt::read_wav_format(f, got.order);
  const uint32_t channels = get_u16(f + 2);
  uint32_t tag = get_u16(f);
  if (tag == 0xFFFE) tag = get_u32(f + 24);
  FUZZ_CHECK(stream.rate == code_for_hz(get_u32(f + 4)));
  if (stream.coding == rpkt::kCodingUnset) return;
  FUZZ_CHECK(channels == 1 || channels == 2);
  FUZZ_CHECK(stream.channels == static_cast<int>(channels));
  FUZZ_CHECK(8u * rpkt::sample_bytes(stream.coding) == get_u16(f + 14));
  FUZZ_CHECK(tag == (stream.coding == rpkt::kCodingFloat32 ? 3u : 1u));
  FUZZ_CHECK(
      stream.sign ==
      (stream.coding == rpkt::kCoding8Bit ? rpkt::kUnsigned : rpkt::kSigned));
}

void check_build(const uint8_t* choice) {
  // Rate codes past the six stand for any value a caller might leave.
  constexpr rpkt::RateCode kCodes[] = {1600, 2205, 2400, 3200, 4410,
                                       4800, 0,    4411, -1,   22050};
  rpkt::ConvSettings settings;
  settings.coding[rpkt::kOutputSide] =
      static_cast<rpkt::SampleCoding>(choice[0] % 4);
  settings.channels[rpkt::kOutputSide] = choice[1] % 3;
  settings.rate[rpkt::kOutputSide] = kCodes[choice[2] % 10];
  const uint32_t length = get_u32(choice + 4);

  rpkt::WavHeader header;
  std::memset(header.bytes, 0xA5, sizeof header.bytes);
  rpkt::build_wav_header(header, settings, length);
  const uint8_t* h = header.bytes;

  const uint32_t channels = settings.channels[rpkt::kOutputSide] == 1 ? 1 : 2;
  const uint32_t width =
      settings.coding[rpkt::kOutputSide] == rpkt::kCoding8Bit ? 1 : 2;
  const rpkt::RateCode code = settings.rate[rpkt::kOutputSide];
  uint32_t hz = 22050;
  for (const Rate& rate : kRates)
    if (rate.code == code) hz = rate.hz;

  FUZZ_CHECK(is(h, "RIFF") && is(h + 8, "WAVE"));
  FUZZ_CHECK(is(h + 12, "fmt ") && is(h + 36, "data"));
  // The streaming length stands in both sizes.
  FUZZ_CHECK(get_u32(h + 4) ==
             (length == 0xFFFFFFFFu ? 0xFFFFFFFFu : length + 36u));
  FUZZ_CHECK(get_u32(h + 16) == 16 && get_u16(h + 20) == 1);
  FUZZ_CHECK(get_u16(h + 22) == channels && get_u32(h + 24) == hz);
  FUZZ_CHECK(get_u32(h + 28) == hz * channels * width);
  FUZZ_CHECK(get_u16(h + 32) == channels * width &&
             get_u16(h + 34) == 8 * width);
  FUZZ_CHECK(get_u32(h + 40) == length);

  Memory memory{h, rpkt::kWavHeaderSize};
  const rpkt::WavChunks back = rpkt::walk_wav_chunks({&read_memory, &memory});
  FUZZ_CHECK(back.result == rpkt::WavWalk::kFound);
  FUZZ_CHECK(memory.at == rpkt::kWavHeaderSize);
  FUZZ_CHECK(
      back.data_length ==
      (length == 0 || length == 0xFFFFFFFFu ? rpkt::kToEndOfFile : length));
  const rpkt::WavStream stream = rpkt::read_wav_format(back.format, back.order);
  FUZZ_CHECK(stream.channels == static_cast<int>(channels));
  FUZZ_CHECK(stream.coding ==
             (width == 1 ? rpkt::kCoding8Bit : rpkt::kCoding16Low));
  FUZZ_CHECK(stream.rate == code_for_hz(hz));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check_walk(data, size);
  if (size >= 8) check_build(data);
  return 0;
}
