#include "formats/flac/flac_writer.h"

#include <FLAC/format.h>
#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>

namespace rpkt {
namespace {

// rpkt's own settings: preset 5, its mid-side search loose, and longer
// blocks.
constexpr uint32_t kOwnBaseLevel = 5;
constexpr uint32_t kOwnBlockFrames = 4608;
// Frames handed to libFLAC at a time: large blocks, a bounded buffer.
constexpr size_t kFramesPerCall = 65536;

FLAC__StreamEncoder* as_encoder(void* encoder) {
  return static_cast<FLAC__StreamEncoder*>(encoder);
}

// `Bytes` bytes a sample, low byte first, as signed values: the bytes
// fill the top of a 32-bit value, which an arithmetic shift brings down.
template <int Bytes>
void get_samples(const uint8_t* in, size_t count, int32_t* out) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t bits = 0;
    for (int b = 0; b < Bytes; ++b)
      bits |= static_cast<uint32_t>(in[Bytes * i + b]) << (8 * (b + 4 - Bytes));
    out[i] = static_cast<int32_t>(bits) >> (8 * (4 - Bytes));
  }
}

}  // namespace

struct FlacWriter::Callbacks {
  static FLAC__StreamEncoderWriteStatus write(const FLAC__StreamEncoder*,
                                              const FLAC__byte buffer[],
                                              size_t bytes, uint32_t, uint32_t,
                                              void* self) {
    File& file = static_cast<FlacWriter*>(self)->file_;
    const int64_t at = file_position(file);
    if (file_write_all(file, buffer, bytes))
      return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    // Each call is one frame: a frame cut short (a full disk) is cut off,
    // so that the stream ends after its last whole frame.
    if (at >= 0) file_truncate(file, static_cast<uint64_t>(at));
    return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  }

  static FLAC__StreamEncoderSeekStatus seek(const FLAC__StreamEncoder*,
                                            FLAC__uint64 offset, void* self) {
    File& file = static_cast<FlacWriter*>(self)->file_;
    return file_seek(file, offset) ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                                   : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
  }

  static FLAC__StreamEncoderTellStatus tell(const FLAC__StreamEncoder*,
                                            FLAC__uint64* offset, void* self) {
    const int64_t at = file_position(static_cast<FlacWriter*>(self)->file_);
    if (at < 0) return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
    *offset = static_cast<FLAC__uint64>(at);
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
  }
};

FlacWriter::FlacWriter(File& file, bool seekable)
    : file_(file), seekable_(seekable) {}

FlacWriter::~FlacWriter() {
  if (encoder_ != nullptr) FLAC__stream_encoder_delete(as_encoder(encoder_));
  for (FLAC__StreamMetadata* block : metadata_)
    FLAC__metadata_object_delete(block);
}

// Comments and pictures that libFLAC would refuse to write (a field name
// outside printable ASCII, a value that is no UTF-8, a picture's MIME type
// or description out of its rules) are left out rather than fail the
// output.
bool FlacWriter::set_metadata(const FlacWriterSetup& setup) {
  if (!setup.comments.empty()) {
    FLAC__StreamMetadata* tags =
        FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    if (tags == nullptr) return false;
    metadata_.push_back(tags);
    for (const std::string& comment : setup.comments) {
      FLAC__StreamMetadata_VorbisComment_Entry entry;
      entry.length = static_cast<FLAC__uint32>(comment.size());
      entry.entry =
          reinterpret_cast<FLAC__byte*>(const_cast<char*>(comment.data()));
      if (!FLAC__format_vorbiscomment_entry_is_legal(entry.entry, entry.length))
        continue;
      if (!FLAC__metadata_object_vorbiscomment_append_comment(tags, entry,
                                                              true))
        return false;
    }
  }
  if (setup.pictures != nullptr)
    for (const FLAC__StreamMetadata* picture : *setup.pictures) {
      if (!FLAC__format_picture_is_legal(&picture->data.picture, nullptr))
        continue;
      FLAC__StreamMetadata* copy = FLAC__metadata_object_clone(picture);
      if (copy == nullptr) return false;
      metadata_.push_back(copy);
    }
  return metadata_.empty() || FLAC__stream_encoder_set_metadata(
                                  as_encoder(encoder_), metadata_.data(),
                                  static_cast<uint32_t>(metadata_.size()));
}

void FlacWriter::set_encoding(int level) {
  FLAC__StreamEncoder* encoder = as_encoder(encoder_);
  if (level != kFlacOwnSettings) {
    FLAC__stream_encoder_set_compression_level(encoder,
                                               static_cast<uint32_t>(level));
    return;
  }
  FLAC__stream_encoder_set_compression_level(encoder, kOwnBaseLevel);
  FLAC__stream_encoder_set_loose_mid_side_stereo(encoder, true);
  FLAC__stream_encoder_set_blocksize(encoder, kOwnBlockFrames);
}

bool FlacWriter::start(const FlacWriterSetup& setup) {
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  encoder_ = encoder;
  if (encoder == nullptr) return false;
  channels_ = setup.channels;
  sample_bytes_ = setup.bits / 8;
  frame_bytes_ = static_cast<size_t>(channels_ * sample_bytes_);
  FLAC__stream_encoder_set_channels(encoder,
                                    static_cast<uint32_t>(setup.channels));
  FLAC__stream_encoder_set_bits_per_sample(encoder,
                                           static_cast<uint32_t>(setup.bits));
  FLAC__stream_encoder_set_sample_rate(encoder, setup.rate_hz);
  // A frame header of the streamable subset gives a rate from 65,536 Hz
  // only in tens of hertz, and libFLAC refuses any other in the subset:
  // 383,999 Hz is written outside it, its rate in STREAMINFO alone.
  FLAC__stream_encoder_set_streamable_subset(
      encoder, FLAC__format_sample_rate_is_subset(setup.rate_hz));
  set_encoding(setup.level);
  FLAC__stream_encoder_set_total_samples_estimate(encoder, setup.total_frames);
  if (!set_metadata(setup)) return false;
  // With seek and tell, libFLAC goes back at the end to complete
  // STREAMINFO; without them the stream is written straight through.
  ok_ = FLAC__stream_encoder_init_stream(
            encoder, &Callbacks::write, seekable_ ? &Callbacks::seek : nullptr,
            seekable_ ? &Callbacks::tell : nullptr, nullptr,
            this) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
  return ok_;
}

bool FlacWriter::write(const uint8_t* from, size_t count) {
  if (!ok_ || finished_) return false;
  if (carry_fill_ > 0) {
    const size_t take = std::min(count, frame_bytes_ - carry_fill_);
    std::copy(from, from + take, carry_ + carry_fill_);
    carry_fill_ += take;
    from += take;
    count -= take;
    if (carry_fill_ < frame_bytes_) return true;
    carry_fill_ = 0;
    if (!encode(carry_, 1)) return false;
  }
  const size_t frames = count / frame_bytes_;
  if (!encode(from, frames)) return false;
  carry_fill_ = count - frames * frame_bytes_;
  std::copy(from + frames * frame_bytes_, from + count, carry_);
  return true;
}

bool FlacWriter::encode(const uint8_t* from, size_t frames) {
  FLAC__StreamEncoder* encoder = as_encoder(encoder_);
  while (ok_ && frames > 0) {
    const size_t step = std::min(frames, kFramesPerCall);
    const size_t samples = step * static_cast<size_t>(channels_);
    samples_.resize(samples);
    switch (sample_bytes_) {
      case 1: get_samples<1>(from, samples, samples_.data()); break;
      case 2: get_samples<2>(from, samples, samples_.data()); break;
      case 3: get_samples<3>(from, samples, samples_.data()); break;
      default: get_samples<4>(from, samples, samples_.data()); break;
    }
    ok_ = FLAC__stream_encoder_process_interleaved(encoder, samples_.data(),
                                                   static_cast<uint32_t>(step));
    from += step * frame_bytes_;
    frames -= step;
  }
  return ok_;
}

bool FlacWriter::finish() {
  if (finished_ || encoder_ == nullptr) return ok_;
  finished_ = true;
  // An incomplete last frame is dropped, as every output drops it.
  const bool finished = FLAC__stream_encoder_finish(as_encoder(encoder_));
  ok_ = ok_ && finished;
  return ok_;
}

}  // namespace rpkt
