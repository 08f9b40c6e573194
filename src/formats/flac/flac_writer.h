// A FLAC stream encoded by libFLAC from the sample bytes the converter
// writes: interleaved, signed, low byte first, of 8, 16, 24 or 32 bits.
// The encoder takes libFLAC's compression preset the setup names, or
// rpkt's own settings: preset 5 with its mid-side search loose (every
// channel pairing is tried only every few blocks) and blocks of 4608
// frames, which encode in the time of preset 4 and no larger than
// preset 5 (bench/README.md gives what was measured).
//
// start writes the stream's header ("fLaC", STREAMINFO and the setup's
// comments and pictures) to the file,
// which must be at its start. write encodes the bytes given; the bytes of
// an incomplete frame wait for the next call. finish encodes the last
// frame and, where the file can seek (a regular file), goes back and
// writes STREAMINFO's total, frame sizes and MD5 of the samples; a stream
// it cannot seek keeps the total given to start, 0 when that was not
// known. A write that fails part way through a frame (a full disk) cuts
// that frame off, where the file can seek, so the stream ends after its
// last whole frame. Every call after a failure fails, and finish can be
// called again and says the same.
#ifndef RPKT_FORMATS_FLAC_FLAC_WRITER_H_
#define RPKT_FORMATS_FLAC_FLAC_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/file.h"

struct FLAC__StreamMetadata;  // libFLAC's metadata block

namespace rpkt {

struct FlacWriterSetup {
  int channels;  // 1 to kMaxChannels
  uint32_t rate_hz;
  int bits;               // 8, 16, 24 or 32
  uint64_t total_frames;  // 0 when not known
  // Vorbis comments, each "NAME=value", written before the first frame
  // when there are any, and PICTURE blocks after them (null: none).
  std::vector<std::string> comments;
  const std::vector<FLAC__StreamMetadata*>* pictures = nullptr;
  // libFLAC's compression preset, 0 to 8, or kFlacOwnSettings.
  int level = kFlacOwnSettings;
};

class FlacWriter {
 public:
  // `file` stays the caller's; `seekable` when it is a regular file.
  FlacWriter(File& file, bool seekable);
  ~FlacWriter();
  FlacWriter(const FlacWriter&) = delete;
  FlacWriter& operator=(const FlacWriter&) = delete;

  bool start(const FlacWriterSetup& setup);
  bool write(const uint8_t* from, size_t count);
  bool finish();

 private:
  struct Callbacks;  // libFLAC's, in the source file

  bool encode(const uint8_t* from, size_t frames);
  void set_encoding(int level);
  bool set_metadata(const FlacWriterSetup& setup);

  File& file_;
  bool seekable_;
  void* encoder_ = nullptr;  // libFLAC's stream encoder
  bool ok_ = false;
  bool finished_ = false;
  int channels_ = 0;
  int sample_bytes_ = 2;
  size_t frame_bytes_ = 0;
  // The start of a frame that the last write cut.
  uint8_t carry_[kMaxChannels * 4] = {};
  size_t carry_fill_ = 0;
  std::vector<int32_t> samples_;
  // The blocks before the first frame, owned here until the encoder goes.
  std::vector<FLAC__StreamMetadata*> metadata_;
};

}  // namespace rpkt

#endif  // RPKT_FORMATS_FLAC_FLAC_WRITER_H_
