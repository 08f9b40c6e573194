// An input in one of the containers and codings that libsndfile reads and
// rpkt does not read itself, decoded by libsndfile into the sample bytes
// the converter reads: interleaved, signed, low byte first.
//
// The bytes come through libsndfile's virtual I/O from a source, never
// from a file libsndfile opens, so that named files and standard input are
// read alike. A source that can seek is read as a file of its size. A
// stream is offered as a file of unknown length whose seeks go only
// forward, by reading: a seek back (or to its end) is refused, and the
// input then counts as one that libsndfile cannot read without seeking,
// whatever libsndfile made of it. So does a stream whose container
// libsndfile recognises but will not open: it checks the lengths in some
// headers (VOC's, PAF's) against the file's, and an unknown length fails
// them.
//
// How the samples are read, by libsndfile's coding:
//   - PCM and ALAC keep their width: 8, 16, 24 or 32 bits in 1 to 4 bytes
//     (ALAC's 20 bits and DWVW's 24 in 3); float and double stay float and
//     double;
//   - G.711, IMA and MS ADPCM, GSM 6.10, G.721 and G.723, NMS ADPCM,
//     DWVW of 12 or 16 bits, DPCM and VOX are read as 16-bit integers, as
//     libsndfile decodes them;
//   - Vorbis, Opus and MPEG audio are read as floats and handed on as
//     16-bit integers: each times 32768, nearest, ties to even, clipped
//     (engine/float_narrowing.h).
//
// Where the header gives a length (`header_frames`), a file that holds
// fewer frames is read to its end, and the reading then ends with kShort,
// as it does when fewer frames come than libsndfile counted in a file.
// libsndfile decodes the cut last block of IMA or MS ADPCM or GSM 6.10 as
// if zeros followed it, up to the header's length: there the samples of
// the read that met the end are left out, and what came before ends short.
// libsndfile itself reads such a file as a shorter whole one; the header's
// length is learnt from a second, brief open that is told the file is of
// unknown length (for a stream the one open is told so already). A length
// that libsndfile works out from the file's own (an AU or a CAF that
// leaves it open, Ogg and MPEG streams) is none.
#ifndef RPKT_FORMATS_SNDFILE_SNDFILE_READER_H_
#define RPKT_FORMATS_SNDFILE_SNDFILE_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/settings.h"
#include "formats/tags/tags.h"
#include "platform/file.h"

namespace rpkt {

// `read` places up to `count` bytes at `into` and returns how many, fewer
// than asked only at the end, or -1 on a read error. `seek` sets the next
// read at `offset` bytes from the start, past the end too; null for a
// stream, whose `size` is then -1.
struct SndfileSource {
  int64_t (*read)(void* context, uint8_t* into, size_t count);
  bool (*seek)(void* context, uint64_t offset);
  void* context;
  int64_t size = -1;
};

enum class SndfileOpen {
  kOk,
  kBadHeader,  // libsndfile does not read it: reason() says why
  kNeedsSeek,  // a stream that libsndfile reads only by seeking back
  kReadError,  // the source failed
  kChannels,   // more than kMaxChannels channels
};

// How libsndfile's samples are read and handed on (see above).
enum class SndfileSamples {
  kShort8,   // its shorts' high bytes
  kShort16,  // its shorts
  kInt24,    // its ints' top three bytes
  kInt32,    // its ints
  kFloat,    // its floats
  kDouble,   // its doubles
  kLossy,    // its floats, narrowed to 16 bits
};

enum class SndfileEnd {
  kReading,    // not at the end yet
  kWhole,      // every frame read
  kShort,      // fewer frames than the header gives
  kReadError,  // the source failed, or libsndfile met bad data
  kNeedsSeek,  // a stream that libsndfile went back on while reading
};

struct SndfileInfo {
  int major = 0;    // libsndfile's SF_FORMAT_* container
  int subtype = 0;  // and coding
  int channels = 0;
  uint32_t rate_hz = 0;
  // The frames a file holds as libsndfile counts them; 0 for a stream, or
  // where libsndfile does not count them.
  uint64_t frames = 0;
  // The frames the header gives, or 0 when it gives none.
  uint64_t header_frames = 0;
  SndfileSamples samples = SndfileSamples::kShort16;
  SampleCoding coding = kCodingUnset;  // of the bytes read hands out
  int valid_bits = 0;                  // of each sample: 20 for ALAC's 20
  std::string container;               // libsndfile's name for it
};

class SndfileReader {
 public:
  explicit SndfileReader(SndfileSource source);
  ~SndfileReader();
  SndfileReader(const SndfileReader&) = delete;
  SndfileReader& operator=(const SndfileReader&) = delete;

  SndfileOpen open();
  // libsndfile's reason for a failed open, in English.
  const std::string& reason() const { return reason_; }
  // After a successful open.
  const SndfileInfo& info() const { return info_; }
  // The strings libsndfile read (title, artist, album, date, comment,
  // genre, track number, copyright, software) as the fields the WAV
  // LIST/INFO ids map to (formats/tags/tag_names.h), in that order; a text
  // that is neither UTF-8 nor code page 932 is left out.
  void add_tags(Tags& tags) const;
  // Reads until `count` bytes, the end of the input or a failure, in
  // whole samples and frames across calls however `count` cuts them;
  // `failed` when it stopped short on a failure.
  Transfer read(uint8_t* into, size_t count);
  SndfileEnd end() const { return end_; }
  // A length in frames that the caller read from the header itself, where
  // libsndfile takes the file's instead (W64): the reading then ends short
  // below it, as below a length libsndfile gives.
  void expect_frames(uint64_t frames) {
    if (frames > info_.header_frames) info_.header_frames = frames;
  }

  // The virtual I/O's state, for libsndfile's callbacks.
  struct Io {
    SndfileSource source;
    int64_t length = 0;      // as libsndfile is told it
    uint64_t at = 0;         // where libsndfile's next read starts
    uint64_t source_at = 0;  // where the source's next read starts
    bool refused = false;    // a seek was refused
    bool failed = false;     // a read failed
    bool sampling = false;   // the header is read: samples are
    bool ran_out = false;    // a read of samples came back short
  };

 private:
  void* open_io(Io& io, int64_t length, void* info);
  void probe_header_frames();
  bool describe();
  void fill();
  void finish();

  Io io_;
  void* file_ = nullptr;  // libsndfile's SNDFILE
  SndfileInfo info_;
  std::string reason_;
  SndfileSamples kind_ = SndfileSamples::kShort16;
  bool in_blocks_ = false;  // IMA, MS ADPCM or GSM 6.10
  int sample_bytes_ = 2;
  uint64_t frames_read_ = 0;
  SndfileEnd end_ = SndfileEnd::kReading;
  // Decoded frames not yet handed out.
  std::vector<uint8_t> pending_;
  size_t pending_at_ = 0;
  std::vector<uint8_t> decoded_;  // libsndfile's samples, as read
};

}  // namespace rpkt

#endif  // RPKT_FORMATS_SNDFILE_SNDFILE_READER_H_
