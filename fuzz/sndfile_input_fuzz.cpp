// Inputs read through libsndfile by the libsndfile reader from any bytes,
// as a file and as a stream, against libsndfile's own view of the same
// bytes.
//
// Layout of an input: one byte whose low three bits pick the size of the
// reader's reads and whose next bit makes the source a stream, then the
// file. libsndfile opens the file here too, through a virtual I/O of this
// target's own over the whole bytes: the reader must open a file exactly
// when libsndfile does (a stream may be refused as one read only by
// seeking), must never report a failed read of a source that cannot fail,
// must say whether the samples ended whole, short or in bad data
// consistently with what its reads returned, and must hand out whole
// frames, the same bytes whatever its read size. libsndfile makes up
// frames for some headers (a cut ADPCM block is decoded up to the
// header's length), so the reading stops after kMostBytes: the target is
// bounded whatever frame count a header claims. A NIST header is read
// and compared with nothing, and a damaged MPEG stream not across read
// sizes: libsndfile's results on those vary (see below).
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "check.h"
#include "formats/input_head.h"
#include "formats/sndfile/sndfile_reader.h"
#include "memory_file.h"

namespace {

constexpr size_t kReadSizes[] = {1, 3, 7, 4096, 16384, 65536, 100000, 262144};
constexpr size_t kMostBytes = size_t{1} << 20;

bool seek_to(void* context, uint64_t offset) {
  static_cast<MemoryFile*>(context)->at = static_cast<size_t>(offset);
  return true;
}

// libsndfile's own view: the bytes as a file of their size.
struct Model {
  const uint8_t* data;
  sf_count_t size;
  sf_count_t at = 0;
};

sf_count_t model_length(void* user) { return static_cast<Model*>(user)->size; }

sf_count_t model_seek(sf_count_t offset, int whence, void* user) {
  Model& m = *static_cast<Model*>(user);
  const sf_count_t base = whence == SEEK_SET   ? 0
                          : whence == SEEK_CUR ? m.at
                                               : m.size;
  if (offset < -base || offset > SF_COUNT_MAX - base) return -1;
  m.at = base + offset;
  return m.at;
}

sf_count_t model_read(void* into, sf_count_t count, void* user) {
  Model& m = *static_cast<Model*>(user);
  const sf_count_t left = m.at < m.size ? m.size - m.at : 0;
  const sf_count_t n = count < left ? count : left;
  if (n > 0) std::memcpy(into, m.data + m.at, static_cast<size_t>(n));
  m.at += n;
  return n;
}

sf_count_t model_tell(void* user) { return static_cast<Model*>(user)->at; }

// Whether libsndfile opens the bytes, and with how many channels.
int model_channels(const uint8_t* data, size_t size) {
  Model model{data, static_cast<sf_count_t>(size)};
  SF_VIRTUAL_IO io = {&model_length, &model_seek, &model_read, nullptr,
                      &model_tell};
  SF_INFO info = {};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &model);
  if (file == nullptr) return 0;
  sf_close(file);
  return info.channels;
}

struct Outcome {
  rpkt::SndfileOpen opened;
  std::string bytes;
  rpkt::SndfileEnd end = rpkt::SndfileEnd::kReading;
  int frame = 1;
};

Outcome read_through(const uint8_t* data, size_t size, bool stream,
                     size_t piece) {
  MemoryFile memory{data, size};
  rpkt::SndfileSource source = {&read_memory, &seek_to, &memory,
                                static_cast<int64_t>(size)};
  if (stream) source = {&read_memory, nullptr, &memory, -1};
  rpkt::SndfileReader reader(source);
  Outcome out{reader.open(), {}};
  FUZZ_CHECK(out.opened != rpkt::SndfileOpen::kReadError);
  if (out.opened != rpkt::SndfileOpen::kOk) {
    FUZZ_CHECK(out.opened != rpkt::SndfileOpen::kBadHeader ||
               !reader.reason().empty());
    return out;
  }
  const rpkt::SndfileInfo& info = reader.info();
  FUZZ_CHECK(info.channels >= 1 && info.channels <= rpkt::kMaxChannels);
  out.frame = rpkt::frame_bytes(info.coding, info.channels);
  rpkt::Tags tags;
  reader.add_tags(tags);
  std::vector<uint8_t> buffer(piece);
  while (out.bytes.size() < kMostBytes) {
    const rpkt::Transfer t = reader.read(buffer.data(), piece);
    out.bytes.append(reinterpret_cast<const char*>(buffer.data()), t.done);
    if (t.done == piece) continue;
    out.end = reader.end();
    FUZZ_CHECK(out.end != rpkt::SndfileEnd::kReading);
    FUZZ_CHECK(t.failed == (out.end != rpkt::SndfileEnd::kWhole));
    FUZZ_CHECK(out.bytes.size() % static_cast<size_t>(out.frame) == 0);
    // A file is never refused for its seeks, and its whole samples are
    // the frames counted in it.
    if (!stream) FUZZ_CHECK(out.end != rpkt::SndfileEnd::kNeedsSeek);
    if (!stream && out.end == rpkt::SndfileEnd::kWhole)
      FUZZ_CHECK(out.bytes.size() >=
                 info.frames * static_cast<uint64_t>(out.frame));
    break;
  }
  return out;
}

// Whether the bytes begin as a file that rpkt's own readers take.
bool own_stream(const uint8_t* file, size_t size) {
  rpkt::InputHead head;
  head.size = std::min(size, rpkt::kInputHeadSize);
  std::memcpy(head.bytes, file, head.size);
  const rpkt::FormatCode code = rpkt::format_by_content(head);
  return code == rpkt::kFormatWAV || code == rpkt::kFormatAIFF ||
         code == rpkt::kFormatFLAC;
}

}  // namespace

// libsndfile 1.2.0 leaves libvorbis's setup of an Ogg Vorbis stream
// allocated when it gives up on a broken one after its first headers: a
// leak in the libraries, through vorbis_info_init, which rpkt never calls
// itself. Only that allocation is let pass; any other leak still fails.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:vorbis_info_init\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t piece = kReadSizes[data[0] & 7];
  const bool stream = (data[0] & 8) != 0;
  const uint8_t* file = data + 1;
  const size_t file_size = size - 1;

  // rpkt's own readers take a WAV, AIFF or FLAC stream and never hand it
  // to libsndfile (formats/sndfile/sndfile_hand_over.h), which loops for
  // ever on some of them unchecked (a WAV "fact" chunk whose size is
  // negative as an int jumps back in its header buffer, growing it).
  if (stream && own_stream(file, file_size)) return 0;
  const Outcome got = read_through(file, file_size, stream, piece);
  // libsndfile 1.2.0 reads a NIST header's byte order into a stack buffer
  // that a damaged "sample_byte_format" line leaves unset, and decides on
  // it (valgrind: an uninitialised value created in the library's own
  // frame): the same bytes may open once and not the next time. Reading
  // such a file must still be sound; it is compared with nothing.
  if (file_size >= 8 && std::memcmp(file, "NIST_1A\n", 8) == 0) return 0;
  const int channels = model_channels(file, file_size);
  if (!stream) {
    FUZZ_CHECK((got.opened == rpkt::SndfileOpen::kOk) ==
               (channels >= 1 && channels <= rpkt::kMaxChannels));
    FUZZ_CHECK((got.opened == rpkt::SndfileOpen::kChannels) ==
               (channels > rpkt::kMaxChannels));
  }
  if (got.opened != rpkt::SndfileOpen::kOk) return 0;
  // A damaged MPEG stream is resynchronised inside the decoder library,
  // and a damaged frame came out otherwise when read in other sizes (kept
  // aside to be looked into): the comparison below holds for the others.
  const bool mpeg =
      (file_size >= 3 && std::memcmp(file, "ID3", 3) == 0) ||
      (file_size >= 2 && file[0] == 0xFF && (file[1] & 0xE0) == 0xE0);
  if (mpeg) return 0;
  // Another read size hands out the same bytes, as far as both went.
  const Outcome again = read_through(file, file_size, stream, 65536);
  FUZZ_CHECK(again.opened == got.opened);
  const size_t common = std::min(got.bytes.size(), again.bytes.size());
  FUZZ_CHECK(got.bytes.compare(0, common, again.bytes, 0, common) == 0);
  if (got.bytes.size() < kMostBytes && again.bytes.size() < kMostBytes) {
    FUZZ_CHECK(got.bytes.size() == again.bytes.size());
    FUZZ_CHECK(got.end == again.end);
  }
  return 0;
}
