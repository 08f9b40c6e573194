/*
 * Pulls FLAC bytes from the caller's source through libFLAC and hands out interleaved PCM, 8-bit
 * or 16-bit little-endian, in requests of whatever size. open() must succeed first: it runs the
 * decoder through the metadata and fixes the sample width and shifts from it. read() then decodes
 * step by step, and the callbacks write each frame straight into the caller's buffer or, when it
 * does not fit whole, into pending_, which later reads drain first. Callbacks report trouble
 * through flags on the reader, which open() and decode_next() turn into results.
 */
#include "formats/flac_reader.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>

namespace rpkt {
namespace {

constexpr int kMinBits = 4;
constexpr int kMaxBits = 32;

FLAC__StreamDecoder* as_decoder(void* decoder) {
  return static_cast<FLAC__StreamDecoder*>(decoder);
}

// A sample brought to the output width: shifted up (through unsigned, so
// that no value is undefined to shift), then down, keeping its sign.
inline int32_t narrow(int32_t sample, int up, int down) {
  // A 12-bit 0x7FF with up 4 becomes 0x7FF0; a 24-bit 0x123456 with down 8 becomes 0x1234. The low
  // bits are cut off, not rounded.
  return static_cast<int32_t>(static_cast<uint32_t>(sample) << up) >> down;
}

// A frame's planes interleaved as bytes, one loop per shape, so that none
// tests anything per sample and each runs on vectors.
void put_mono16(const int32_t* in, size_t frames, int up, int down,
                uint8_t* out) {
  for (size_t i = 0; i < frames; ++i) {
    const int32_t v = narrow(in[i], up, down);
    out[2 * i] = static_cast<uint8_t>(v);
    out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
}

// Each frame takes four bytes, left before right and low byte first, so `out` must hold 4 * frames
// bytes.
void put_stereo16(const int32_t* left, const int32_t* right, size_t frames,
                  int up, int down, uint8_t* out) {
  for (size_t i = 0; i < frames; ++i) {
    const int32_t l = narrow(left[i], up, down);
    const int32_t r = narrow(right[i], up, down);
    out[4 * i] = static_cast<uint8_t>(l);
    out[4 * i + 1] = static_cast<uint8_t>(l >> 8);
    out[4 * i + 2] = static_cast<uint8_t>(r);
    out[4 * i + 3] = static_cast<uint8_t>(r >> 8);
  }
}

// Goes plane by plane, writing every `channels`-th byte. No down shift is needed because this path
// is chosen only for 8 bits or fewer: a 4-bit -8 shifted up by 4 is stored as -128, byte 0x80.
void put_8bit(const int32_t* const planes[], int channels, size_t frames,
              int up, uint8_t* out) {
  const size_t step = static_cast<size_t>(channels);
  for (int c = 0; c < channels; ++c)
    for (size_t i = 0; i < frames; ++i)
      out[i * step + static_cast<size_t>(c)] =
          static_cast<uint8_t>(narrow(planes[c][i], up, 0));
}

}  // namespace

// The functions libFLAC calls back, on the thread and within the call that drives the decoder.
// `self` is the FlacReader that open() registered, so the reader must stay at the same address
// while its decoder lives.
struct FlacReader::Callbacks {
  static FLAC__StreamDecoderReadStatus read(const FLAC__StreamDecoder*,
                                            FLAC__byte buffer[], size_t* bytes,
                                            void* self) {
    FlacReader& reader = *static_cast<FlacReader*>(self);
    // `*bytes` comes in as the buffer's capacity and must go out as the count delivered; zero from
    // the source means the end of the stream.
    const int64_t got =
        reader.source_.read(reader.source_.context, buffer, *bytes);
    if (got < 0) {
      // The abort status alone would look like any other decoder failure; the flag lets open()
      // answer kReadError rather than kBadHeader.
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
    // The shapes below fill exactly the size frame_area() reserves: frames * channels *
    // sample_bytes_.
    uint8_t* out = reader.frame_area(frames);
    if (reader.sample_bytes_ == 1)
      put_8bit(planes, reader.info_.channels, frames, reader.shift_up_, out);
    else if (reader.info_.channels == 1)
      put_mono16(planes[0], frames, reader.shift_up_, reader.shift_down_, out);
    else
      put_stereo16(planes[0], planes[1], frames, reader.shift_up_,
                   reader.shift_down_, out);
    // Counts frames as they are decoded, even those still waiting in pending_, for the comparison
    // with the total in decode_next().
    reader.frames_decoded_ += frames;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  }

  static void metadata(const FLAC__StreamDecoder*,
                       const FLAC__StreamMetadata* block, void* self) {
    if (block->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    FlacReader& reader = *static_cast<FlacReader*>(self);
    const FLAC__StreamMetadata_StreamInfo& info = block->data.stream_info;
    reader.info_.channels = static_cast<int>(info.channels);
    reader.info_.rate_hz = info.sample_rate;
    reader.info_.bits = static_cast<int>(info.bits_per_sample);
    reader.info_.total_frames = info.total_samples;
    reader.have_info_ = true;
  }

  static void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus,
                    void* self) {
    // This callback cannot stop the decoder, so it leaves a flag: frame() then refuses output and
    // decode_next() fails the stream.
    static_cast<FlacReader*>(self)->stream_error_ = true;
  }

  // The shifts and the output size were settled from STREAMINFO, so a frame with another channel
  // count or width would be scaled wrongly or read planes that do not exist.
  static bool fits_stream(const FlacStreamInfo& info,
                          const FLAC__FrameHeader& header) {
    return static_cast<int>(header.channels) == info.channels &&
           static_cast<int>(header.bits_per_sample) == info.bits;
  }
};

FlacReader::FlacReader(FlacSource source) : source_(source) {}

FlacReader::~FlacReader() {
  if (decoder_ != nullptr) FLAC__stream_decoder_delete(as_decoder(decoder_));
}

SampleCoding FlacReader::coding() const {
  return sample_bytes_ == 1 ? kCoding8Bit : kCoding16Low;
}

FlacOpen FlacReader::open() {
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  // Stored before anything can fail, so that the destructor releases the decoder on every early
  // return.
  decoder_ = decoder;
  if (decoder == nullptr) return FlacOpen::kNoMemory;
  // Only STREAMINFO is asked for (libFLAC's default): the other blocks are
  // read past and never reach the metadata callback.
  if (FLAC__stream_decoder_init_stream(
          decoder, &Callbacks::read, nullptr, nullptr, nullptr, nullptr,
          &Callbacks::frame, &Callbacks::metadata, &Callbacks::error,
          this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
    return FlacOpen::kNoMemory;
  const bool ok = FLAC__stream_decoder_process_until_end_of_metadata(decoder);
  // Tested before the header checks, since a failed read can also leave the metadata incomplete.
  if (source_failed_) return FlacOpen::kReadError;
  if (!ok || stream_error_ || !have_info_ || info_.bits < kMinBits ||
      info_.bits > kMaxBits)
    return FlacOpen::kBadHeader;
  // put_stereo16() reads two planes and no more, which this limit guarantees.
  if (info_.channels > 2) return FlacOpen::kChannels;
  if (info_.bits <= 8) {
    sample_bytes_ = 1;
    shift_up_ = 8 - info_.bits;
  } else if (info_.bits <= 16) {
    shift_up_ = 16 - info_.bits;
  } else {
    shift_down_ = info_.bits - 16;
  }
  return FlacOpen::kOk;
}

Transfer FlacReader::read(uint8_t* into, size_t count) {
  // Bytes left from an earlier frame come first. If they do not fill the request, pending_ is
  // empty when decoding starts.
  size_t done = take_pending(into, count);
  while (done < count && state_ == State::kDecoding) {
    target_ = into + done;
    target_space_ = count - done;
    target_written_ = 0;
    decode_next();
    done += target_written_;
    // Picks up the start of a frame too large for the space left; the rest waits for the next
    // call.
    done += take_pending(into + done, count - done);
  }
  target_ = nullptr;
  // A failure is reported only with a short count. If the request was filled first, the next call
  // returns the failure.
  return {done, done < count && state_ == State::kFailed};
}

// Advances by one metadata block or frame at most, so it may produce no bytes; read() simply
// loops.
void FlacReader::decode_next() {
  FLAC__StreamDecoder* decoder = as_decoder(decoder_);
  const bool ok = FLAC__stream_decoder_get_state(decoder) ==
                      FLAC__STREAM_DECODER_END_OF_STREAM ||
                  FLAC__stream_decoder_process_single(decoder);
  if (!ok || stream_error_ || source_failed_) {
    state_ = State::kFailed;
    return;
  }
  if (FLAC__stream_decoder_get_state(decoder) !=
      FLAC__STREAM_DECODER_END_OF_STREAM)
    return;
  // A stream cut at a frame boundary ends cleanly; only the count shows it.
  const bool short_of_total =
      info_.total_frames != 0 && frames_decoded_ < info_.total_frames;
  state_ = short_of_total ? State::kFailed : State::kEnded;
}

uint8_t* FlacReader::frame_area(uint32_t frames) {
  const size_t bytes = static_cast<size_t>(frames) *
                       static_cast<size_t>(info_.channels) *
                       static_cast<size_t>(sample_bytes_);
  // A frame goes to the caller's buffer only while nothing waits before it.
  const bool none_pending = pending_at_ == pending_.size();
  // The frame must fit whole: 4096 stereo 16-bit frames need 16384 bytes, and with less room all
  // of them go to pending_.
  if (target_ != nullptr && none_pending &&
      bytes <= target_space_ - target_written_) {
    uint8_t* at = target_ + target_written_;
    target_written_ += bytes;
    return at;
  }
  if (none_pending) {
    pending_.clear();
    pending_at_ = 0;
  }
  const size_t start = pending_.size();
  // Growing may move the storage, so the returned pointer holds only until the next call.
  pending_.resize(start + bytes);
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
