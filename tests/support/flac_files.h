// FLAC files made inside a test by libFLAC's own encoder from known samples,
// with the byte offset of every audio frame, so that a test can cut or
// damage a file at a frame of its choice; FLAC bytes decoded by libFLAC's
// own decoder; and the 16-bit values rpkt must read from each sample,
// written from the narrowing rules rather than from rpkt's code. Nothing
// here uses rpkt's own reader or writer.
#ifndef RPKT_TESTS_SUPPORT_FLAC_FILES_H_
#define RPKT_TESTS_SUPPORT_FLAC_FILES_H_

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rpkt_test {

struct FlacShape {
  int channels = 2;
  uint32_t rate_hz = 44100;
  int bits = 16;
  uint32_t blocksize = 1024;
  // libFLAC's compression preset, 0 to 8, in place of the block size; -1
  // for none.
  int level = -1;
  // A seekable file gets STREAMINFO's total and MD5 at the end; a stream
  // keeps a total of 0, as an encoder writing to a pipe leaves it.
  bool seekable = true;
};

struct FlacFile {
  std::string bytes;
  std::vector<size_t> frame_offsets;  // where each audio frame starts
};

namespace flac_files_detail {

struct Sink {
  FlacFile file;
  size_t at = 0;
};

inline FLAC__StreamEncoderWriteStatus write(const FLAC__StreamEncoder*,
                                            const FLAC__byte buffer[],
                                            size_t bytes, uint32_t samples,
                                            uint32_t, void* data) {
  Sink& sink = *static_cast<Sink*>(data);
  if (samples > 0) sink.file.frame_offsets.push_back(sink.at);
  std::string& out = sink.file.bytes;
  if (out.size() < sink.at + bytes) out.resize(sink.at + bytes);
  out.replace(sink.at, bytes, reinterpret_cast<const char*>(buffer), bytes);
  sink.at += bytes;
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

inline FLAC__StreamEncoderSeekStatus seek(const FLAC__StreamEncoder*,
                                          FLAC__uint64 offset, void* data) {
  static_cast<Sink*>(data)->at = static_cast<size_t>(offset);
  return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

inline FLAC__StreamEncoderTellStatus tell(const FLAC__StreamEncoder*,
                                          FLAC__uint64* offset, void* data) {
  *offset = static_cast<Sink*>(data)->at;
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

}  // namespace flac_files_detail

// `samples` are interleaved, each within `shape.bits` bits.
inline FlacFile make_flac(const FlacShape& shape,
                          const std::vector<int32_t>& samples) {
  namespace d = flac_files_detail;
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  if (encoder == nullptr) throw std::runtime_error("no FLAC encoder");
  FLAC__stream_encoder_set_channels(encoder,
                                    static_cast<uint32_t>(shape.channels));
  FLAC__stream_encoder_set_bits_per_sample(encoder,
                                           static_cast<uint32_t>(shape.bits));
  FLAC__stream_encoder_set_sample_rate(encoder, shape.rate_hz);
  if (shape.level >= 0) {
    FLAC__stream_encoder_set_compression_level(
        encoder, static_cast<uint32_t>(shape.level));
  } else {
    FLAC__stream_encoder_set_streamable_subset(encoder, false);
    FLAC__stream_encoder_set_blocksize(encoder, shape.blocksize);
  }
  d::Sink sink;
  const bool ready =
      FLAC__stream_encoder_init_stream(
          encoder, &d::write, shape.seekable ? &d::seek : nullptr,
          shape.seekable ? &d::tell : nullptr, nullptr,
          &sink) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
  const uint32_t frames = static_cast<uint32_t>(
      samples.size() / static_cast<size_t>(shape.channels));
  const bool encoded =
      ready && (frames == 0 || FLAC__stream_encoder_process_interleaved(
                                   encoder, samples.data(), frames));
  const bool finished = FLAC__stream_encoder_finish(encoder);
  FLAC__stream_encoder_delete(encoder);
  if (!encoded || !finished) throw std::runtime_error("FLAC encoding failed");
  return sink.file;
}

struct DecodedFlac {
  bool ok = false;  // decoded to the end without an error
  int channels = 0;
  uint32_t rate_hz = 0;
  int bits = 0;
  uint64_t total_frames = 0;     // STREAMINFO's
  bool md5_set = false;          // STREAMINFO's MD5 is not all zero
  std::vector<int32_t> samples;  // interleaved
};

namespace flac_files_detail {

struct Source {
  const std::string& bytes;
  size_t at = 0;
  DecodedFlac decoded;
  bool error = false;
};

inline FLAC__StreamDecoderReadStatus read(const FLAC__StreamDecoder*,
                                          FLAC__byte buffer[], size_t* bytes,
                                          void* data) {
  Source& source = *static_cast<Source*>(data);
  const size_t n = std::min(*bytes, source.bytes.size() - source.at);
  source.bytes.copy(reinterpret_cast<char*>(buffer), n, source.at);
  source.at += n;
  *bytes = n;
  return n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

inline FLAC__StreamDecoderWriteStatus frame(const FLAC__StreamDecoder*,
                                            const FLAC__Frame* frame,
                                            const FLAC__int32* const planes[],
                                            void* data) {
  std::vector<int32_t>& out = static_cast<Source*>(data)->decoded.samples;
  for (uint32_t i = 0; i < frame->header.blocksize; ++i)
    for (uint32_t c = 0; c < frame->header.channels; ++c)
      out.push_back(planes[c][i]);
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

inline void metadata(const FLAC__StreamDecoder*,
                     const FLAC__StreamMetadata* block, void* data) {
  DecodedFlac& d = static_cast<Source*>(data)->decoded;
  const FLAC__StreamMetadata_StreamInfo& info = block->data.stream_info;
  d.channels = static_cast<int>(info.channels);
  d.rate_hz = info.sample_rate;
  d.bits = static_cast<int>(info.bits_per_sample);
  d.total_frames = info.total_samples;
  for (FLAC__byte b : info.md5sum) d.md5_set = d.md5_set || b != 0;
}

inline void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus,
                  void* data) {
  static_cast<Source*>(data)->error = true;
}

}  // namespace flac_files_detail

inline DecodedFlac decode_flac(const std::string& bytes) {
  namespace d = flac_files_detail;
  d::Source source{bytes, 0, {}, false};
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  if (decoder == nullptr) throw std::runtime_error("no FLAC decoder");
  const bool ok = FLAC__stream_decoder_init_stream(
                      decoder, &d::read, nullptr, nullptr, nullptr, nullptr,
                      &d::frame, &d::metadata, &d::error,
                      &source) == FLAC__STREAM_DECODER_INIT_STATUS_OK &&
                  FLAC__stream_decoder_process_until_end_of_stream(decoder);
  FLAC__stream_decoder_delete(decoder);
  source.decoded.ok = ok && !source.error;
  return source.decoded;
}

// The 16-bit value rpkt reads from a sample of `bits` bits: scaled up by a
// shift to 16 bits (to 8 bits, then to the high byte, for 8 bits or fewer),
// or its top 16 bits.
inline int narrowed(int32_t sample, int bits) {
  if (bits <= 8) return static_cast<int>(sample * (1 << (8 - bits)) * 256);
  if (bits <= 16) return static_cast<int>(sample * (1 << (16 - bits)));
  int64_t floor_div = sample;
  for (int i = 16; i < bits; ++i)
    floor_div = floor_div >= 0 ? floor_div / 2 : (floor_div - 1) / 2;
  return static_cast<int>(floor_div);
}

// Deterministic samples over the whole range of `bits`, with the extremes
// and the values around 0 first.
inline std::vector<int32_t> flac_samples(size_t count, int bits) {
  const int64_t top = (int64_t{1} << (bits - 1)) - 1;
  const int64_t span = top * 2 + 2;
  std::vector<int32_t> samples(count);
  for (size_t i = 0; i < count; ++i)
    samples[i] = static_cast<int32_t>(
        static_cast<int64_t>((i * 2654435761u) % static_cast<uint64_t>(span)) -
        top - 1);
  const int32_t edges[] = {static_cast<int32_t>(-top - 1),
                           static_cast<int32_t>(top), -1, 0, 1};
  for (size_t i = 0; i < count && i < 5; ++i) samples[i] = edges[i];
  return samples;
}

}  // namespace rpkt_test

#endif  // RPKT_TESTS_SUPPORT_FLAC_FILES_H_
