// A FLAC stream decoded by libFLAC into the sample bytes the converter
// reads: interleaved, signed, low byte first, in the fewest of 1, 2, 3 or 4
// bytes that hold a stream's width, 8, 16, 24 or 32 bits.
//
// The bytes come through a read callback, never from a file the reader
// opens, so a caller can hand back bytes it has already read. open reads
// the metadata up to the first audio frame: STREAMINFO is kept, every other
// block (seek tables, padding, application data) is read past. The
// channels, 1 to 8, are interleaved in the stream's order. The Vorbis
// comments and the
// PICTURE blocks are kept too: the metadata is read ahead (up to kHeadKept
// bytes) and parsed by a decoder of its own, and then handed again to the
// one that decodes the samples, so that a damaged comment or picture block
// costs the tags (none are kept then) and never the stream. read then
// decodes frame after frame, and passes on every frame libFLAC hands over,
// in order, the silence it puts in a gap in the frame numbers included. A
// width below its bytes' is scaled up to fill them by a shift, as a WAV
// sample fills its container: a 12-bit value v becomes 16v in 16 bits, a
// 20-bit one 16v in 24.
//
// A decoding failure (lost sync, a bad frame header or CRC, a stream cut
// inside a frame, a frame whose channels or width are not STREAMINFO's) or
// a failed source read makes read fail after the bytes of every whole frame
// decoded before it. A stream that ends cleanly but short of STREAMINFO's
// total fails the same way; a total of 0 means "not known", and the stream
// is then read to its end.
#ifndef RPKT_FORMATS_FLAC_FLAC_READER_H_
#define RPKT_FORMATS_FLAC_FLAC_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/settings.h"
#include "formats/byte_source.h"
#include "platform/file.h"

struct FLAC__StreamMetadata;  // libFLAC's metadata block

namespace rpkt {

// Where the stream is read from (formats/byte_source.h): only its `read`
// is used, as the stream is decoded in order.
using FlacSource = ByteSource;

struct FlacStreamInfo {
  int channels = 0;
  uint32_t rate_hz = 0;
  int bits = 0;               // bits per sample, 4 to 32
  uint64_t total_frames = 0;  // 0 when not known
};

enum class FlacOpen {
  kOk,
  kBadHeader,  // no "fLaC", no or a malformed STREAMINFO, broken metadata
  kReadError,  // the source failed
  kNoMemory,
};

// The most metadata read ahead for the tags: a picture or two of
// several MiB.
constexpr size_t kHeadKept = size_t{32} << 20;

class FlacReader {
 public:
  explicit FlacReader(FlacSource source);
  ~FlacReader();
  FlacReader(const FlacReader&) = delete;
  FlacReader& operator=(const FlacReader&) = delete;

  FlacOpen open();
  // After a successful open.
  const FlacStreamInfo& info() const { return info_; }
  // kCoding8Bit, kCoding16Low, kCoding24Low or kCoding32Low.
  SampleCoding coding() const;
  // The Vorbis comments, each "NAME=value" as the stream holds it, and the
  // PICTURE blocks, owned by the reader.
  const std::vector<std::string>& comments() const { return comments_; }
  const std::vector<FLAC__StreamMetadata*>& pictures() const {
    return pictures_;
  }
  // Reads until `count` bytes, the end of the stream or a failure.
  Transfer read(uint8_t* into, size_t count);
  // True once the stream has ended in a failure.
  bool failed() const { return state_ == State::kFailed; }

 private:
  struct Callbacks;  // libFLAC's, in the source file
  enum class State { kDecoding, kEnded, kFailed };

  void decode_next();
  // Appends up to `count` bytes of the source to head_; true when all came.
  bool read_ahead(size_t count);
  // "fLaC" and whole metadata blocks, up to the last or kHeadKept bytes.
  void read_head();
  void read_tags();
  void drop_tags();
  // Where a decoded frame of `frames` frames is put: after what the caller's
  // buffer already holds when it fits there and nothing is pending, else at
  // the end of the pending area. One decoding step may yield several frames
  // (libFLAC puts silence in a gap in the frame numbers before the frame
  // after it), and each follows the one before.
  uint8_t* frame_area(uint32_t frames);
  size_t take_pending(uint8_t* into, size_t count);

  FlacSource source_;
  void* decoder_ = nullptr;  // libFLAC's stream decoder
  FlacStreamInfo info_;
  bool have_info_ = false;
  bool source_failed_ = false;
  bool stream_error_ = false;
  // The metadata read ahead for the tags, and how much of it each decoder
  // has read.
  std::vector<uint8_t> head_;
  size_t head_at_ = 0;
  size_t tags_at_ = 0;
  bool reading_tags_ = false;
  bool tags_damaged_ = false;
  State state_ = State::kDecoding;
  uint64_t frames_decoded_ = 0;
  int sample_bytes_ = 2;
  int shift_up_ = 0;
  // Where the frame being decoded goes when it fits: the caller's buffer.
  uint8_t* target_ = nullptr;
  size_t target_space_ = 0;
  size_t target_written_ = 0;
  // Frames that did not fit, handed out over the next reads.
  std::vector<uint8_t> pending_;
  size_t pending_at_ = 0;
  std::vector<std::string> comments_;
  std::vector<FLAC__StreamMetadata*> pictures_;
};

}  // namespace rpkt

#endif  // RPKT_FORMATS_FLAC_FLAC_READER_H_
