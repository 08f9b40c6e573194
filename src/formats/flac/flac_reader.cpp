/*
 * Decodes FLAC from a byte source into interleaved little-endian sample bytes. open reads the
 * metadata ahead into head_, runs a short-lived decoder over it for comments and pictures, then
 * starts the samples' decoder, which replays head_ before going on to the source. read steps that
 * decoder, whose frame callback writes into the caller's buffer when the whole frame fits and
 * otherwise into pending_, which is drained first by the next read. Failures inside callbacks are
 * left in flags that open and decode_next check after libFLAC returns. open must succeed before
 * read, as it sets the sample size and shift last.
 */
#include "formats/flac/flac_reader.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>

namespace rpkt {
namespace {

// open refuses widths outside this range, so a sample takes 1 to 4 bytes, the sizes the frame
// callback's switch handles.
constexpr int kMinBits = 4;
constexpr int kMaxBits = 32;

FLAC__StreamDecoder* as_decoder(void* decoder) {
  return static_cast<FLAC__StreamDecoder*>(decoder);
}

// A sample scaled up to fill its bytes (through unsigned, so that no value
// is undefined to shift).
inline uint32_t scaled(int32_t sample, int up) {
  return static_cast<uint32_t>(sample) << up;
}

template <int Bytes>
inline void put_sample(uint8_t* at, uint32_t v) {
  // The low byte goes first whatever the host's byte order. A 12-bit -1 shifted up by 4 is
  // 0xFFFFFFF0, and with two bytes goes out as F0 FF, which is -16.
  for (int b = 0; b < Bytes; ++b) at[b] = static_cast<uint8_t>(v >> (8 * b));
}

// A frame's planes interleaved as bytes, one loop per shape, so that none
// tests anything per sample and each runs on vectors.
template <int Bytes>
void put_mono(const int32_t* in, size_t frames, int up, uint8_t* out) {
  for (size_t i = 0; i < frames; ++i)
    put_sample<Bytes>(out + Bytes * i, scaled(in[i], up));
}

template <int Bytes>
void put_stereo(const int32_t* left, const int32_t* right, size_t frames,
                int up, uint8_t* out) {
  for (size_t i = 0; i < frames; ++i) {
    put_sample<Bytes>(out + 2 * Bytes * i, scaled(left[i], up));
    put_sample<Bytes>(out + 2 * Bytes * i + Bytes, scaled(right[i], up));
  }
}

// The sample of channel c in frame i starts at Bytes * (channels * i + c): with 6 channels of 3
// bytes, channel 1 of frame 2 starts at byte 39.
template <int Bytes>
void put_many(const int32_t* const planes[], int channels, size_t frames,
              int up, uint8_t* out) {
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      put_sample<Bytes>(out + Bytes * (channels * i + c),
                        scaled(planes[c][i], up));
}

template <int Bytes>
void put_frames(const int32_t* const planes[], int channels, size_t frames,
                int up, uint8_t* out) {
  if (channels == 1)
    put_mono<Bytes>(planes[0], frames, up, out);
  else if (channels == 2)
    put_stereo<Bytes>(planes[0], planes[1], frames, up, out);
  else
    put_many<Bytes>(planes, channels, frames, up, out);
}

}  // namespace

// Static functions in the shape libFLAC calls, with the reader passed as `self`. Both decoders
// share them, and reading_tags_ tells which one is calling.
struct FlacReader::Callbacks {
  // The tags' decoder reads the metadata read ahead, and ends there; the
  // samples' decoder reads it again, then the source.
  static FLAC__StreamDecoderReadStatus read(const FLAC__StreamDecoder*,
                                            FLAC__byte buffer[], size_t* bytes,
                                            void* self) {
    FlacReader& reader = *static_cast<FlacReader*>(self);
    // Each decoder has its own position in head_, so the second starts again from the first byte.
    size_t& at = reader.reading_tags_ ? reader.tags_at_ : reader.head_at_;
    // The tags' decoder stays in this branch even when head_ is used up: it then gets 0 bytes and
    // an end of stream, and never takes bytes from the source that the samples' decoder needs.
    if (at < reader.head_.size() || reader.reading_tags_) {
      *bytes = std::min(*bytes, reader.head_.size() - at);
      std::memcpy(buffer, reader.head_.data() + at, *bytes);
      at += *bytes;
      return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                         : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }
    const int64_t got =
        reader.source_.read(reader.source_.context, buffer, *bytes);
    if (got < 0) {
      // libFLAC sees only an abort; this flag lets open report a read error instead of a bad
      // header.
      reader.source_failed_ = true;
      *bytes = 0;
      return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
    *bytes = static_cast<size_t>(got);
    return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                    : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
  }

  static FLAC__StreamDecoderWriteStatus frame(const FLAC__StreamDecoder*,
                                              const FLAC__Frame* frame,
                                              const FLAC__int32* const planes[],
                                              void* self) {
    FlacReader& reader = *static_cast<FlacReader*>(self);
    // A frame after an error is libFLAC's silence for a broken one, or one
    // found again after lost sync: neither is passed on.
    if (reader.stream_error_ || !fits_stream(reader.info_, frame->header))
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    const uint32_t frames = frame->header.blocksize;
    // The area is already counted as output when it is returned, so the switch below must fill all
    // of it.
    uint8_t* out = reader.frame_area(frames);
    const int channels = reader.info_.channels;
    const int up = reader.shift_up_;
    switch (reader.sample_bytes_) {
      case 1: put_frames<1>(planes, channels, frames, up, out); break;
      case 2: put_frames<2>(planes, channels, frames, up, out); break;
      case 3: put_frames<3>(planes, channels, frames, up, out); break;
      default: put_frames<4>(planes, channels, frames, up, out); break;
    }
    reader.frames_decoded_ += frames;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  }

  static void metadata(const FLAC__StreamDecoder*,
                       const FLAC__StreamMetadata* block, void* self) {
    FlacReader& reader = *static_cast<FlacReader*>(self);
    // The samples' decoder needs only the stream's shape; comments and pictures are gathered while
    // reading_tags_ is set.
    if (!reader.reading_tags_) {
      if (block->type == FLAC__METADATA_TYPE_STREAMINFO)
        keep_info(reader, block->data.stream_info);
      return;
    }
    if (block->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
      const FLAC__StreamMetadata_VorbisComment& tags =
          block->data.vorbis_comment;
      // Entries are copied by their stated length, because the block belongs to libFLAC and lasts
      // only for this call.
      for (uint32_t i = 0; i < tags.num_comments; ++i)
        reader.comments_.emplace_back(
            reinterpret_cast<const char*>(tags.comments[i].entry),
            tags.comments[i].length);
      return;
    }
    if (block->type == FLAC__METADATA_TYPE_PICTURE) {
      // The clone outlives the callback and belongs to the reader until drop_tags deletes it. If
      // it cannot be allocated, that picture is left out and reading goes on.
      FLAC__StreamMetadata* picture = FLAC__metadata_object_clone(block);
      if (picture != nullptr) reader.pictures_.push_back(picture);
    }
  }

  static void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus,
                    void* self) {
    // Damage met by the tags' decoder costs only the tags; met by the samples' decoder, it fails
    // open or the current decoding step.
    FlacReader& reader = *static_cast<FlacReader*>(self);
    (reader.reading_tags_ ? reader.tags_damaged_ : reader.stream_error_) = true;
  }

  static void keep_info(FlacReader& reader,
                        const FLAC__StreamMetadata_StreamInfo& info) {
    reader.info_.channels = static_cast<int>(info.channels);
    reader.info_.rate_hz = info.sample_rate;
    reader.info_.bits = static_cast<int>(info.bits_per_sample);
    // A total of 0 means that the stream does not state its length.
    reader.info_.total_frames = info.total_samples;
    reader.have_info_ = true;
  }

  // Channel count and shift are fixed from STREAMINFO, so a frame with fewer channels would have
  // planes read that it lacks, and one of another width would be scaled wrongly.
  static bool fits_stream(const FlacStreamInfo& info,
                          const FLAC__FrameHeader& header) {
    return static_cast<int>(header.channels) == info.channels &&
           static_cast<int>(header.bits_per_sample) == info.bits;
  }
};

FlacReader::FlacReader(FlacSource source) : source_(source) {}

FlacReader::~FlacReader() {
  if (decoder_ != nullptr) FLAC__stream_decoder_delete(as_decoder(decoder_));
  drop_tags();
}

// Clearing the list after the deletes lets the destructor call this again after read_tags has
// dropped damaged tags.
void FlacReader::drop_tags() {
  comments_.clear();
  for (FLAC__StreamMetadata* picture : pictures_)
    FLAC__metadata_object_delete(picture);
  pictures_.clear();
}

// Appends up to `count` bytes to head_ and keeps those of a short read, so that the samples'
// decoder still sees them. False means fewer came; source_failed_ tells an error from the end of
// the file.
bool FlacReader::read_ahead(size_t count) {
  const size_t at = head_.size();
  head_.resize(at + count);
  const int64_t got = source_.read(source_.context, head_.data() + at, count);
  if (got < 0) source_failed_ = true;
  head_.resize(at + (got < 0 ? 0 : static_cast<size_t>(got)));
  return head_.size() == at + count;
}

void FlacReader::read_head() {
  // With another marker the walk stops, but the bytes stay in head_ for the samples' decoder to
  // judge.
  if (!read_ahead(4) || std::memcmp(head_.data(), "fLaC", 4) != 0) return;
  for (;;) {
    if (!read_ahead(4)) return;
    const uint8_t* block = head_.data() + head_.size() - 4;
    // The top bit marks the last block and the next three bytes hold its length, high byte first:
    // 00 00 00 22 is a block of 34 bytes with more to follow. Both values are taken out now, since
    // read_ahead may move head_ and leave `block` dangling.
    const bool last = (block[0] & 0x80) != 0;
    const size_t length = static_cast<size_t>(block[1]) << 16 |
                          static_cast<size_t>(block[2]) << 8 | block[3];
    // A block that would take head_ past kHeadKept is left in the source. The samples' decoder
    // reads it from there, while the tags' decoder finds its input ending before it.
    if (head_.size() + length > kHeadKept || !read_ahead(length) || last)
      return;
  }
}

void FlacReader::read_tags() {
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  // Tags are optional: no failure in this function stops the input from being opened.
  if (decoder == nullptr) return;
  FLAC__stream_decoder_set_metadata_ignore(decoder,
                                           FLAC__METADATA_TYPE_STREAMINFO);
  FLAC__stream_decoder_set_metadata_respond(decoder,
                                            FLAC__METADATA_TYPE_VORBIS_COMMENT);
  FLAC__stream_decoder_set_metadata_respond(decoder,
                                            FLAC__METADATA_TYPE_PICTURE);
  // Set before the decoder can call back and cleared before the samples' decoder starts, or the
  // callbacks would use the wrong position and flags.
  reading_tags_ = true;
  if (FLAC__stream_decoder_init_stream(
          decoder, &Callbacks::read, nullptr, nullptr, nullptr, nullptr,
          &Callbacks::frame, &Callbacks::metadata, &Callbacks::error,
          this) == FLAC__STREAM_DECODER_INIT_STATUS_OK)
    FLAC__stream_decoder_process_until_end_of_metadata(decoder);
  FLAC__stream_decoder_delete(decoder);
  reading_tags_ = false;
  if (tags_damaged_) drop_tags();
}

SampleCoding FlacReader::coding() const {
  switch (sample_bytes_) {
    case 1: return kCoding8Bit;
    case 2: return kCoding16Low;
    case 3: return kCoding24Low;
    default: return kCoding32Low;
  }
}

FlacOpen FlacReader::open() {
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  // Stored at once, so that the destructor frees it on every early return below.
  decoder_ = decoder;
  if (decoder == nullptr) return FlacOpen::kNoMemory;
  read_head();
  if (source_failed_) return FlacOpen::kReadError;
  read_tags();
  // Only STREAMINFO is asked for (libFLAC's default): the other blocks are
  // read past and never reach the metadata callback.
  if (FLAC__stream_decoder_init_stream(
          decoder, &Callbacks::read, nullptr, nullptr, nullptr, nullptr,
          &Callbacks::frame, &Callbacks::metadata, &Callbacks::error,
          this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
    return FlacOpen::kNoMemory;
  const bool ok = FLAC__stream_decoder_process_until_end_of_metadata(decoder);
  // Tested first, because a failed read also makes `ok` false and would pass for a bad header.
  if (source_failed_) return FlacOpen::kReadError;
  if (!ok || stream_error_ || !have_info_ || info_.bits < kMinBits ||
      info_.bits > kMaxBits)
    return FlacOpen::kBadHeader;
  // Rounds up to whole bytes, and the shift fills the rest: 20 bits give 27 / 8 = 3 bytes and a
  // shift of 4; 16 bits give 2 bytes and no shift.
  sample_bytes_ = (info_.bits + 7) / 8;
  shift_up_ = 8 * sample_bytes_ - info_.bits;
  return FlacOpen::kOk;
}

// With stereo 16-bit frames of 4096 (16384 bytes) and a `count` of 20000, the first frame goes
// straight into the buffer. The second does not fit in the 3616 bytes left, so it goes to
// pending_, which gives 3616 now and keeps 12768 for the next call.
Transfer FlacReader::read(uint8_t* into, size_t count) {
  size_t done = take_pending(into, count);
  while (done < count && state_ == State::kDecoding) {
    target_ = into + done;
    target_space_ = count - done;
    target_written_ = 0;
    decode_next();
    // Bytes written directly come before any pending ones, so they are counted first.
    done += target_written_;
    done += take_pending(into + done, count - done);
  }
  target_ = nullptr;
  // A failure is reported only when the buffer was not filled; otherwise the good bytes go out now
  // and the next call reports it.
  return {done, done < count && state_ == State::kFailed};
}

void FlacReader::decode_next() {
  FLAC__StreamDecoder* decoder = as_decoder(decoder_);
  const bool ok = FLAC__stream_decoder_get_state(decoder) ==
                      FLAC__STREAM_DECODER_END_OF_STREAM ||
                  FLAC__stream_decoder_process_single(decoder);
  if (!ok || stream_error_ || source_failed_) {
    state_ = State::kFailed;
    return;
  }
  // A step need not deliver a frame; while the stream has not ended the state stays kDecoding and
  // read steps again.
  if (FLAC__stream_decoder_get_state(decoder) !=
      FLAC__STREAM_DECODER_END_OF_STREAM)
    return;
  // A stream cut at a frame boundary ends cleanly; only the count shows it.
  const bool short_of_total =
      info_.total_frames != 0 && frames_decoded_ < info_.total_frames;
  state_ = short_of_total ? State::kFailed : State::kEnded;
}

uint8_t* FlacReader::frame_area(uint32_t frames) {
  // Widened before multiplying, so the product is not cut to 32 bits where size_t is wider.
  const size_t bytes = static_cast<size_t>(frames) *
                       static_cast<size_t>(info_.channels) *
                       static_cast<size_t>(sample_bytes_);
  // A frame goes to the caller's buffer only while nothing waits before it.
  const bool none_pending = pending_at_ == pending_.size();
  if (target_ != nullptr && none_pending &&
      bytes <= target_space_ - target_written_) {
    uint8_t* at = target_ + target_written_;
    target_written_ += bytes;
    return at;
  }
  // Once everything pending has been taken, the buffer starts over; otherwise the frame is
  // appended behind the waiting bytes to keep the order.
  if (none_pending) {
    pending_.clear();
    pending_at_ = 0;
  }
  const size_t start = pending_.size();
  pending_.resize(start + bytes);
  // This pointer holds only until pending_ is next resized, so the frame must be written at once.
  return pending_.data() + start;
}

size_t FlacReader::take_pending(uint8_t* into, size_t count) {
  const size_t n = std::min(count, pending_.size() - pending_at_);
  if (n == 0) return 0;
  std::memcpy(into, pending_.data() + pending_at_, n);
  pending_at_ += n;
  return n;
}

}  // namespace rpkt
