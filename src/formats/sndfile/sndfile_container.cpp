// The rows of the containers read through libsndfile, read only: W64,
// VOC, AU, CAF, 8SVX, IRCAM, NIST Sphere, AVR, PAF, WVE, Ogg and MP3.
// libsndfile tells the container and its coding by the bytes, so the rows
// differ in their codes, their signatures and the name a failed header
// gives; a build without libsndfile has them too, and resolving such an
// input ends the run with kFormatNotBuilt.
//
// Beside them, the row that reads a WAV or AIFF-C input that rpkt's own
// reader refuses for its coding (sndfile_hand_over.h), outside the table.
#include <cstring>

#include "common/fatal.h"
#include "formats/container.h"
#include "formats/containers.h"
#include "formats/sndfile/sndfile_hand_over.h"
#include "formats/sndfile/sndfile_side.h"

namespace rpkt {
namespace {

// libsndfile reads from the file's start, so the head is read again.
DataLength read_header(ConvSettings& settings, FormatCode code, File& input,
                       ContainerSides& sides, Tags& tags, InputHead& head) {
  const uint64_t bytes =
      resolve_sndfile_input(settings, input, sides.sndfile, head.bytes,
                            head.size, container_for(code)->name, tags);
  head.size = 0;
  return {bytes, false};
}

uint64_t get_le(const uint8_t* at, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// The frames of a W64 file of PCM or float samples as its data chunk's
// size gives them, or 0: libsndfile takes the file's length instead, so
// that it reads a cut file as a shorter whole one. Each chunk is a GUID
// (its first four bytes name it), a 64-bit size that counts the chunk's
// 24 bytes of header, and its body, padded to 8 bytes.
uint64_t w64_data_frames(File& input) {
  constexpr uint64_t kFirstChunk = 40;  // "riff" GUID, size, "wave" GUID
  uint64_t at = kFirstChunk;
  uint64_t block_align = 0;
  for (int chunks = 0; chunks < 64; ++chunks) {
    uint8_t head[24 + 16];
    if (!file_seek(input, at)) return 0;
    const int64_t got = file_read(input, head, sizeof head);
    if (got < 24) return 0;
    const uint64_t size = get_le(head + 16, 8);
    if (size < 24 || size == UINT64_MAX) return 0;  // left open by a stream
    if (std::memcmp(head, "fmt ", 4) == 0 && got == sizeof head) {
      const uint64_t tag = get_le(head + 24, 2);
      if (tag != 1 && tag != 3) return 0;  // a coding in blocks
      block_align = get_le(head + 24 + 12, 2);
    } else if (std::memcmp(head, "data", 4) == 0) {
      return block_align != 0 ? (size - 24) / block_align : 0;
    }
    if (size > UINT64_MAX - 7 - at) return 0;
    at += (size + 7) & ~uint64_t{7};
  }
  return 0;
}

// A regular file's data length is read here too, and the file is put back
// where libsndfile left it.
DataLength read_w64_header(ConvSettings& settings, FormatCode code, File& input,
                           ContainerSides& sides, Tags& tags, InputHead& head) {
  const DataLength length =
      read_header(settings, code, input, sides, tags, head);
  const int64_t at = file_position(input);
  if (file_regular_size(input) < 0 || at < 0) return length;
  const uint64_t frames = w64_data_frames(input);
  if (!file_seek(input, static_cast<uint64_t>(at))) fatal(Text::kInputRead);
  if (frames != 0) sndfile_expect_frames(sides.sndfile, frames);
  return length;
}

Transfer read_samples(ContainerSides& sides, uint8_t* into, size_t count) {
  return sndfile_input_read(sides.sndfile, into, count);
}

bool read_failed(const ContainerSides& sides, Text& failure) {
  return sndfile_input_failed(sides.sndfile, failure);
}

// No writer: an output name of these codes ends the run before the output
// is created.
void require_writer() { fatal(Text::kOutputExtension); }

// The hand-over ends with the decoder.
void release(ContainerSides& sides) {
  release_sndfile_sides(sides.sndfile);
  sides.taken_by = nullptr;
}

constexpr Container row(const char* name, const FormatCode* codes,
                        size_t code_count,
                        bool (*signed_by)(const InputHead& head),
                        decltype(Container::read_header) header = read_header) {
  return {name,
          codes,
          code_count,
          signed_by,
          header,
          read_samples,
          read_failed,
          require_writer,
          nullptr,  // read only
          false,
          nullptr,
          nullptr,
          nullptr,
          nullptr,
          nullptr,
          release,
          {Text::kInputHeader, Text::kInputFormat, Text::kInputRate,
           Text::kInputDataShort}};
}

template <size_t N>
constexpr Container row(const char* name, const FormatCode (&codes)[N],
                        bool (*signed_by)(const InputHead& head),
                        decltype(Container::read_header) header = read_header) {
  return row(name, codes, N, signed_by, header);
}

// W64's first GUID: "riff" and its tail.
constexpr uint8_t kW64Riff[16] = {'r',  'i',  'f',  'f',  0x2E, 0x91,
                                  0xCF, 0x11, 0xA5, 0xD6, 0x28, 0xDB,
                                  0x04, 0xC1, 0x00, 0x00};

bool starts(const InputHead& head, const char* text) {
  return head_starts(head, text, std::strlen(text));
}

bool w64_signed(const InputHead& head) {
  return head_starts(head, kW64Riff, sizeof(kW64Riff));
}
bool voc_signed(const InputHead& head) {
  return starts(head, "Creative Voice F");
}
bool au_signed(const InputHead& head) { return starts(head, ".snd"); }
bool caf_signed(const InputHead& head) { return starts(head, "caff"); }
bool svx_signed(const InputHead& head) {
  return head_has(head, 0, "FORM") && head_has(head, 8, "8SVX");
}
bool nist_signed(const InputHead& head) { return starts(head, "NIST_1A"); }
bool ogg_signed(const InputHead& head) { return starts(head, "OggS"); }
bool mp3_signed(const InputHead& head) { return starts(head, "ID3"); }

constexpr FormatCode kW64[] = {kFormatW64};
constexpr FormatCode kVoc[] = {kFormatVOC};
constexpr FormatCode kAu[] = {kFormatAU};
constexpr FormatCode kCaf[] = {kFormatCAF};
constexpr FormatCode kSvx[] = {kFormatSVX};
constexpr FormatCode kIrcam[] = {kFormatIRCAM};
constexpr FormatCode kNist[] = {kFormatNIST};
constexpr FormatCode kAvr[] = {kFormatAVR};
constexpr FormatCode kPaf[] = {kFormatPAF};
constexpr FormatCode kWve[] = {kFormatWVE};
constexpr FormatCode kOgg[] = {kFormatOgg};
constexpr FormatCode kMp3[] = {kFormatMP3};

// The hand-over's row reads as the others do; its header is read by the
// WAV or AIFF row, which also has its texts for a refused header.
constexpr Container kHandOver = row("libsndfile", nullptr, 0, nullptr);

}  // namespace

extern const Container kW64Container =
    row("W64", kW64, w64_signed, read_w64_header);
extern const Container kVocContainer = row("VOC", kVoc, voc_signed);
extern const Container kAuContainer = row("AU", kAu, au_signed);
extern const Container kCafContainer = row("CAF", kCaf, caf_signed);
extern const Container kSvxContainer = row("8SVX", kSvx, svx_signed);
extern const Container kIrcamContainer = row("IRCAM", kIrcam, nullptr);
extern const Container kNistContainer = row("NIST", kNist, nist_signed);
extern const Container kAvrContainer = row("AVR", kAvr, nullptr);
extern const Container kPafContainer = row("PAF", kPaf, nullptr);
extern const Container kWveContainer = row("WVE", kWve, nullptr);
extern const Container kOggContainer = row("Ogg", kOgg, ogg_signed);
extern const Container kMp3Container = row("MP3", kMp3, mp3_signed);

DataLength hand_over_refused_coding(ConvSettings& settings, File& input,
                                    ContainerSides& sides, Tags& tags,
                                    const ContainerTexts& texts) {
  // A stream's bytes read so far cannot be read again.
  if (file_regular_size(input) < 0) fatal(texts.format);
  if (!file_seek(input, 0)) fatal(Text::kInputRead);
  uint64_t bytes = 0;
  if (!take_refused_input(settings, input, sides.sndfile, texts.rate, tags,
                          bytes))
    fatal(texts.format);
  sides.taken_by = &kHandOver;
  return {bytes, false};
}

}  // namespace rpkt
