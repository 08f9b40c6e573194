// WAV inputs walked chunk by chunk from any bytes, and the RIFF and RF64
// headers built from any output side.
//
// Walking: the bytes are the file, read once through a source that seeks
// over chunks and once through one that cannot. Both walks must come to the
// verdict, the "fmt " bytes, the byte order, the data length (and whether
// it is real) and the position that a plain model of the layout gives,
// which looks at the whole file at once (chunk sizes up to 2^32-1
// included, RIFX sizes high byte first, the pad byte after an odd size
// taken or found missing); what the
// "fmt " body is read as must agree with its fields, the channel mask of
// more than two channels included. Building: a few of the bytes choose an
// output side of up to 8 channels and its mask, a layout and a data
// length; every field of the built header is checked (the extensible fmt
// of more than two channels too), and walking it back must give the side
// and the length again.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "check.h"
#include "common/settings.h"
#include "formats/wav/wav_chunks.h"
#include "formats/wav/wav_format.h"
#include "formats/wav/wav_header.h"
#include "memory_file.h"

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

// A field of `size` bytes, high byte first when `big`.
uint32_t field(const uint8_t* at, int size, bool big) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i)
    value |= uint32_t{at[big ? size - 1 - i : i]} << 8 * i;
  return value;
}

bool printable(const uint8_t* at) {
  for (int i = 0; i < 4; ++i)
    if (at[i] < 0x20 || at[i] > 0x7E) return false;
  return true;
}

bool is(const uint8_t* at, const char* tag) {
  return std::memcmp(at, tag, 4) == 0;
}

// The rate a header's field gives: any of 1 to 384 kHz, else none.
rpkt::RateCode code_for_hz(uint32_t hz) {
  return hz >= 1000 && hz <= 384000 ? static_cast<rpkt::RateCode>(hz) : 0;
}

struct Model {
  bool found = false;
  bool big = false;
  size_t data_at = 0;
  uint8_t format[rpkt::kWavFormatKept] = {};
  uint64_t length = rpkt::kToEndOfFile;
  // A size that promises the samples: 1 to below sox's streaming size, or
  // a ds64 value but 0 and all ones.
  bool real = false;
};

Model model_walk(const uint8_t* d, size_t n) {
  Model m;
  if (n < 12 || !is(d + 8, "WAVE")) return m;
  const bool wide = is(d, "RF64") || is(d, "BW64");
  m.big = is(d, "RIFX");
  if (!wide && !m.big && !is(d, "RIFF")) return m;
  bool have_format = false;
  bool have_ds64 = false;
  uint64_t ds64 = 0;
  for (uint64_t at = 12;;) {
    if (n < at + 8) return m;
    const uint8_t* id = d + at;
    const uint64_t size = field(d + at + 4, 4, m.big);
    at += 8;
    if (is(id, "data")) {
      if (!have_format) return m;
      uint64_t length = size;
      if (size == 0xFFFFFFFFu) length = wide && have_ds64 ? ds64 : 0;
      m.length = length == 0 ? rpkt::kToEndOfFile : length;
      m.real = size == 0xFFFFFFFFu ? length != 0 && length != ~uint64_t{0}
                                   : size != 0 && size < 0x7FFFF000u;
      m.found = true;
      m.data_at = static_cast<size_t>(at);
      return m;
    }
    if (at + size > n) return m;
    if (is(id, "fmt ")) {
      if (size < 16) return m;
      if (field(d + at, 2, m.big) == 0xFFFE && size < 40) return m;
      std::memset(m.format, 0, sizeof m.format);
      std::memcpy(m.format, d + at, size < 40 ? size : 40);
      have_format = true;
    }
    if (wide && is(id, "ds64") && size >= 16) {
      ds64 = get_u64(d + at + 8);
      have_ds64 = true;
    }
    at += size;
    // A missing pad byte: the next id printable only without it.
    if (size & 1) {
      if (n < at + 5) return m;
      if (printable(d + at + 1) || !printable(d + at)) ++at;
    }
  }
}

// What a "fmt " body must be read as, by the rules of wav_format.h.
struct Coded {
  rpkt::SampleCoding coding = rpkt::kCodingUnset;
  uint32_t valid = 0;
};

Coded model_coding(const uint8_t* f, bool big) {
  using namespace rpkt;
  uint32_t tag = field(f, 2, big);
  const uint32_t channels = field(f + 2, 2, big);
  const uint32_t align = field(f + 12, 2, big);
  const uint32_t bits = field(f + 14, 2, big);
  const uint32_t bytes = (bits + 7) / 8;
  Coded c;
  c.valid = bits;
  if (tag == 0xFFFE) {
    static const uint8_t kTail[14] = {0, 0, 0,    0, 0x10, 0,    0x80,
                                      0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    tag = std::memcmp(f + 26, kTail, 14) == 0 ? field(f + 24, 2, big) : 0;
    if (tag == 1 && field(f + 18, 2, big) != 0) c.valid = field(f + 18, 2, big);
  }
  if (tag == 1 && bits >= 1 && bits <= 32 && c.valid <= bits) {
    constexpr SampleCoding kLow[] = {kCoding8Bit, kCoding16Low, kCoding24Low,
                                     kCoding32Low};
    constexpr SampleCoding kHigh[] = {kCoding8Bit, kCoding16High, kCoding24High,
                                      kCoding32High};
    c.coding = (big ? kHigh : kLow)[bytes - 1];
  } else if (tag == 3 && (bits == 32 || bits == 64)) {
    c.coding = bits == 32 ? (big ? kCodingFloat32High : kCodingFloat32)
                          : (big ? kCodingFloat64High : kCodingFloat64);
  } else if ((tag == 6 || tag == 7) && bits == 8) {
    c.coding = tag == 6 ? kCodingALaw : kCodingMuLaw;
  }
  if (channels == 0 || align != channels * bytes) c.coding = kCodingUnset;
  return c;
}

void check_walk(const uint8_t* data, size_t size) {
  const Model want = model_walk(data, size);
  for (auto skip :
       {&seek_memory, static_cast<decltype(&seek_memory)>(nullptr)}) {
    MemoryFile memory{data, size};
    const rpkt::WavChunks got =
        rpkt::walk_wav_chunks({&read_memory, &memory, skip});
    FUZZ_CHECK(got.result != rpkt::WavWalk::kReadError);
    FUZZ_CHECK((got.result == rpkt::WavWalk::kFound) == want.found);
    if (!want.found) continue;
    FUZZ_CHECK(memory.at == want.data_at);
    FUZZ_CHECK(got.data_length == want.length);
    FUZZ_CHECK(got.real_length == want.real);
    FUZZ_CHECK((got.order == rpkt::ByteOrder::kBig) == want.big);
    FUZZ_CHECK(std::memcmp(got.format, want.format, sizeof want.format) == 0);
  }
  if (!want.found) return;

  // What the body is read as agrees with its fields.
  const uint8_t* f = want.format;
  const rpkt::WavStream stream = rpkt::read_wav_format(
      f, want.big ? rpkt::ByteOrder::kBig : rpkt::ByteOrder::kLittle);
  FUZZ_CHECK(stream.rate == code_for_hz(field(f + 4, 4, want.big)));
  const Coded want_coded = model_coding(f, want.big);
  FUZZ_CHECK(stream.coding == want_coded.coding);
  if (stream.coding == rpkt::kCodingUnset) return;
  const uint32_t channels = field(f + 2, 2, want.big);
  FUZZ_CHECK(stream.channels == static_cast<int>(channels));
  // More than two channels: the extensible body's mask, else FLAC's for
  // the count.
  if (channels > 2)
    FUZZ_CHECK(stream.channel_mask ==
               (field(f, 2, want.big) == 0xFFFE
                    ? field(f + 20, 4, want.big)
                    : rpkt::default_channel_mask(static_cast<int>(channels))));
  FUZZ_CHECK(stream.valid_bits == static_cast<int>(want_coded.valid));
  FUZZ_CHECK(
      stream.sign ==
      (stream.coding == rpkt::kCoding8Bit ? rpkt::kUnsigned : rpkt::kSigned));
}

void check_build(const uint8_t* choice) {
  // Rates of the canonical header: up to 48 kHz.
  constexpr rpkt::RateCode kCodes[] = {8000,  11025, 12000, 16000, 22050,
                                       24000, 32000, 44100, 47999, 48000,
                                       1000,  4000,  7999};
  rpkt::ConvSettings settings;
  settings.coding[rpkt::kOutputSide] =
      static_cast<rpkt::SampleCoding>(choice[0] % 4);
  // 0 (not yet set, one channel) to 8; the mask from the data length's
  // bytes, which a side of one or two channels does not write.
  settings.channels[rpkt::kOutputSide] = choice[1] % 9;
  settings.channel_mask[rpkt::kOutputSide] = get_u32(choice + 4) >> 14;
  settings.rate[rpkt::kOutputSide] =
      kCodes[choice[2] % (sizeof kCodes / sizeof kCodes[0])];
  // The low bit of choice[3] picks RF64, whose length takes the rest of
  // choice[3] as its bits 32 to 38.
  const bool rf64 = (choice[3] & 1) != 0;
  const uint32_t length = get_u32(choice + 4);
  const uint64_t wide_length =
      static_cast<uint64_t>(choice[3] >> 1) << 32 | length;

  rpkt::WavHeader header;
  std::memset(header.bytes, 0xA5, sizeof header.bytes);
  if (rf64)
    rpkt::build_rf64_header(header, settings, wide_length);
  else
    rpkt::build_wav_header(header, settings, length);
  const uint8_t* h = header.bytes;
  const uint32_t channels = static_cast<uint32_t>(
      rpkt::channel_count(settings.channels[rpkt::kOutputSide]));
  // More than two channels take the extensible fmt, 24 bytes longer.
  const bool extensible = channels > 2;
  const size_t more = extensible ? 24 : 0;
  FUZZ_CHECK(header.size ==
             (rf64 ? rpkt::kRf64HeaderSize : rpkt::kWavHeaderSize) + more);

  const uint32_t width =
      settings.coding[rpkt::kOutputSide] == rpkt::kCoding8Bit ? 1 : 2;
  const uint32_t hz = static_cast<uint32_t>(settings.rate[rpkt::kOutputSide]);

  FUZZ_CHECK(is(h, rf64 ? "RF64" : "RIFF") && is(h + 8, "WAVE"));
  const uint8_t* fmt = h + (rf64 ? 48 : 12);
  const uint8_t* data = fmt + 24 + more;
  FUZZ_CHECK(is(fmt, "fmt ") && is(data, "data"));
  if (rf64) {
    // The 32-bit sizes stand aside for ds64's.
    FUZZ_CHECK(get_u32(h + 4) == 0xFFFFFFFFu &&
               get_u32(data + 4) == 0xFFFFFFFFu);
    FUZZ_CHECK(is(h + 12, "ds64") && get_u32(h + 16) == 28);
    FUZZ_CHECK(get_u64(h + 20) == wide_length + 72 + more);
    FUZZ_CHECK(get_u64(h + 28) == wide_length);
    FUZZ_CHECK(get_u64(h + 36) == wide_length / (channels * width));
    FUZZ_CHECK(get_u32(h + 44) == 0);
  } else {
    // The streaming length stands in both sizes.
    FUZZ_CHECK(get_u32(h + 4) ==
               (length == 0xFFFFFFFFu
                    ? 0xFFFFFFFFu
                    : static_cast<uint32_t>(length + 36u + more)));
    FUZZ_CHECK(get_u32(data + 4) == length);
  }
  FUZZ_CHECK(get_u32(fmt + 4) == (extensible ? 40 : 16) &&
             get_u16(fmt + 8) == (extensible ? 0xFFFE : 1));
  if (extensible) {
    FUZZ_CHECK(get_u16(fmt + 24) == 22 && get_u16(fmt + 26) == 8 * width);
    FUZZ_CHECK(get_u32(fmt + 28) == settings.channel_mask[rpkt::kOutputSide]);
    FUZZ_CHECK(get_u16(fmt + 32) == 1);
  }
  FUZZ_CHECK(get_u16(fmt + 10) == channels && get_u32(fmt + 12) == hz);
  FUZZ_CHECK(get_u32(fmt + 16) == hz * channels * width);
  FUZZ_CHECK(get_u16(fmt + 20) == channels * width &&
             get_u16(fmt + 22) == 8 * width);

  MemoryFile memory{h, header.size};
  const rpkt::WavChunks back = rpkt::walk_wav_chunks({&read_memory, &memory});
  FUZZ_CHECK(back.result == rpkt::WavWalk::kFound);
  FUZZ_CHECK(memory.at == header.size);
  const uint64_t written = rf64 ? wide_length : length;
  FUZZ_CHECK(back.data_length ==
             (written == 0 || (!rf64 && length == 0xFFFFFFFFu)
                  ? rpkt::kToEndOfFile
                  : written));
  const rpkt::WavStream stream = rpkt::read_wav_format(back.format, back.order);
  FUZZ_CHECK(stream.channels == static_cast<int>(channels));
  if (extensible)
    FUZZ_CHECK(stream.channel_mask == settings.channel_mask[rpkt::kOutputSide]);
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
