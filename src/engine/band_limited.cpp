#include "engine/band_limited.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "common/fatal.h"
#include "common/wrap16.h"
#include "engine/frame_count.h"
#include "engine/resampler_library.h"
#include "engine/round_even.h"
#include "engine/sample_layout.h"
#include "engine/select_converter.h"
#include "engine/wide_run.h"

namespace rpkt {

namespace {

// Input frames decoded and filtered at a time.
constexpr int32_t kPieceFrames = 2048;
// Filtered frames the stage can hold: a piece's output at a rise of up to
// eight times. A steeper rise (up to 384 times, 1 to 384 kHz) takes a
// piece in several turns of the filter, which takes no more input than
// the room left for its output, each turn emitting what it held.
constexpr int32_t kHeldFrames = 16384;

}  // namespace

struct BandLimitedStage {
  const ResamplerLibrary* api = nullptr;
  soxr_t filter = nullptr;
  ConvSettings decoding;  // input to carried values, at the input rate
  ConvSettings encoding;  // carried values to output, at the output rate
  ChunkConverter decode;
  ChunkConverter encode;
  int32_t channels;  // filtered: the fewer of the two sides
  int32_t in_frame_bytes;
  uint64_t frames_in = 0;   // input frames the filter has taken
  uint64_t frames_out = 0;  // frames written
  bool drained = false;     // the filter has given its last frame
  // Filtered frames not yet written: held[start .. end).
  int32_t held_start = 0;
  int32_t held_end = 0;
  // The values between the steps: 16-bit, or at a wide run's width (24 or
  // 32 bits, or doubles for a float run), low byte first.
  SampleCoding carried = kCoding16Low;
  bool wide = false;  // filtered in double: piece64 and held64
  uint8_t values[kPieceFrames * kMaxChannels * 8];
  float piece[kPieceFrames * kMaxChannels];
  float held[kHeldFrames * kMaxChannels];
  double piece64[kPieceFrames * kMaxChannels];
  double held64[kHeldFrames * kMaxChannels];
};

namespace {

// The value the output takes for a filtered one: clipped to the 16-bit
// range, then the nearest integer, ties to even. Only comparisons and
// subtractions that are exact, so that it is the same in any precision the
// host computes floats in (x87's extended one too).
inline int32_t to_sample(float value) {
  const float clipped =
      value < -32768.0f ? -32768.0f : (value > 32767.0f ? 32767.0f : value);
  const int32_t whole = static_cast<int32_t>(clipped);  // toward zero
  const float fraction = clipped - static_cast<float>(whole);
  const int32_t odd = whole & 1;
  const int32_t up = (fraction > 0.5f) | ((fraction == 0.5f) & odd);
  const int32_t down = (fraction < -0.5f) | ((fraction == -0.5f) & odd);
  return whole + up - down;
}

// A wide run's filtered value as its carried coding: an integer clipped to
// the width, then the nearest integer, ties to even; a float run's as it is.
inline void store_wide(uint8_t* at, SampleCoding coding, double value) {
  if (coding == kCodingFloat64) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int b = 0; b < 8; ++b) at[b] = static_cast<uint8_t>(bits >> (8 * b));
    return;
  }
  const int32_t bytes = sample_bytes(coding);
  const double top = bytes == 3 ? 8388608.0 : 2147483648.0;
  const double clipped =
      value < -top ? -top : (value > top - 1 ? top - 1 : value);
  const uint32_t bits =
      static_cast<uint32_t>(static_cast<int32_t>(round_even(clipped)));
  for (int32_t b = 0; b < bytes; ++b)
    at[b] = static_cast<uint8_t>(bits >> (8 * b));
}

inline double load_wide(const uint8_t* at, SampleCoding coding) {
  const uint64_t bits = load_bytes(at, sample_bytes(coding), false);
  if (coding == kCodingFloat64) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  const int32_t shift = 32 - 8 * sample_bytes(coding);
  return static_cast<int32_t>(static_cast<uint32_t>(bits) << shift) >> shift;
}

// Of a float array and its double twin, the one in the filter's type T:
// float, or double for a wide run.
template <typename T>
T* in_type(float* narrow, double* wide) {
  if constexpr (std::is_same_v<T, float>)
    return narrow;
  else
    return wide;
}

template <typename T>
T* piece_of(BandLimitedStage& stage) {
  return in_type<T>(stage.piece, stage.piece64);
}

template <typename T>
T* held_of(BandLimitedStage& stage) {
  return in_type<T>(stage.held, stage.held64);
}

uint64_t engine_frames(const BandLimitedStage& stage, uint64_t input_frames) {
  return output_frames_for(input_frames, stage.decoding.rate[kInputSide],
                           stage.encoding.rate[kOutputSide]);
}

// Decodes `frames` input frames into the stage's piece.
template <typename T>
void decode_piece(BandLimitedStage& stage, const uint8_t* in, int32_t frames) {
  EngineState state;
  stage.decode(state, in, frames * stage.in_frame_bytes, stage.values);
  const int32_t samples = frames * stage.channels;
  T* piece = piece_of<T>(stage);
  const uint8_t* values = stage.values;
  const SampleCoding carried = stage.carried;
  const int32_t bytes = sample_bytes(carried);
  for (int32_t i = 0; i < samples; ++i) {
    if constexpr (std::is_same_v<T, float>)
      piece[i] = static_cast<float>(
          wrap16(SampleLayout<kCoding16Low>::load16(values + 2 * i)));
    else
      piece[i] = load_wide(values + bytes * i, carried);
  }
}

// Moves the held frames to the front; returns the frames of room after them.
template <typename T>
size_t make_room(BandLimitedStage& stage) {
  const int32_t held = stage.held_end - stage.held_start;
  T* held_values = held_of<T>(stage);
  if (stage.held_start > 0 && held > 0)
    std::memmove(held_values, held_values + stage.held_start * stage.channels,
                 static_cast<size_t>(held * stage.channels) * sizeof(T));
  stage.held_start = 0;
  stage.held_end = held;
  return static_cast<size_t>(kHeldFrames - held);
}

// Writes held frames, without going past frame `limit` of the stream;
// returns the bytes written.
template <typename T>
int32_t emit(BandLimitedStage& stage, uint64_t limit, uint8_t* out) {
  const SampleCoding carried = stage.carried;
  const int32_t bytes = sample_bytes(carried);
  const int32_t channels = stage.channels;
  uint8_t* values = stage.values;
  uint8_t* write = out;
  while (stage.frames_out < limit && stage.held_start < stage.held_end) {
    int32_t n = stage.held_end - stage.held_start;
    if (static_cast<uint64_t>(n) > limit - stage.frames_out)
      n = static_cast<int32_t>(limit - stage.frames_out);
    if (n > kPieceFrames) n = kPieceFrames;
    const T* from = held_of<T>(stage) + stage.held_start * channels;
    const int32_t samples = n * channels;
    for (int32_t i = 0; i < samples; ++i) {
      if constexpr (std::is_same_v<T, float>)
        SampleLayout<kCoding16Low>::store(
            values + 2 * i, static_cast<uint16_t>(to_sample(from[i])));
      else
        store_wide(values + bytes * i, carried, from[i]);
    }
    EngineState state;
    write += stage.encode(state, values, samples * bytes, write);
    stage.held_start += n;
    stage.frames_out += n;
  }
  return static_cast<int32_t>(write - out);
}

// Filters stage.piece's `frames` frames, writing what comes out up to frame
// `limit(frames_in)` of the stream.
template <typename T, typename Limit>
int32_t filter_piece(BandLimitedStage& stage, int32_t frames, Limit limit,
                     uint8_t* out) {
  const T* at = piece_of<T>(stage);
  size_t left = static_cast<size_t>(frames);
  int32_t written = 0;
  while (left > 0) {
    const size_t room = make_room<T>(stage);
    size_t used = 0;
    size_t made = 0;
    if (stage.api->process(stage.filter, at, left, &used,
                           held_of<T>(stage) + stage.held_end * stage.channels,
                           room, &made) != nullptr)
      fatal(Text::kNoMemory);
    stage.held_end += static_cast<int32_t>(made);
    stage.frames_in += used;
    at += used * static_cast<size_t>(stage.channels);
    left -= used;
    const int32_t bytes = emit<T>(stage, limit(stage.frames_in), out + written);
    // With every held frame kept back, the filter cannot go on.
    if (used == 0 && made == 0 && bytes == 0) fatal(Text::kNoMemory);
    written += bytes;
  }
  return written;
}

// Takes the filter's last frames into the held ones, as far as they fit.
template <typename T>
void drain(BandLimitedStage& stage) {
  while (!stage.drained) {
    const size_t room = make_room<T>(stage);
    if (room == 0) return;
    size_t made = 0;
    if (stage.api->process(stage.filter, nullptr, 0, nullptr,
                           held_of<T>(stage) + stage.held_end * stage.channels,
                           room, &made) != nullptr)
      fatal(Text::kNoMemory);
    stage.held_end += static_cast<int32_t>(made);
    stage.drained = made == 0;
  }
}

ConvSettings plain(const ConvSettings& settings) {
  ConvSettings s = settings;
  s.band_limited = false;
  return s;
}

// Up to the volume, the engine's steps at the input rate; from the channel
// split on, its steps at the output rate.
void choose_steps(BandLimitedStage& stage, const ConvSettings& settings) {
  const int32_t in_channels = settings.channels[kInputSide];
  const int32_t out_channels = settings.channels[kOutputSide];
  stage.channels = in_channels < out_channels ? in_channels : out_channels;
  stage.in_frame_bytes = frame_bytes(settings.coding[kInputSide], in_channels);
  stage.wide = is_wide_run(settings);
  if (stage.wide) {
    const SampleCoding out = settings.coding[kOutputSide];
    // Carried low byte first whatever the output's order: the encoding
    // step writes that.
    stage.carried = out == kCoding24Low || out == kCoding24High ? kCoding24Low
                    : out == kCoding32Low || out == kCoding32High
                        ? kCoding32Low
                        : kCodingFloat64;
  }

  stage.decoding = plain(settings);
  stage.decoding.coding[kOutputSide] = stage.carried;
  stage.decoding.sign[kOutputSide] = kSigned;
  stage.decoding.channels[kOutputSide] = stage.channels;
  stage.decoding.rate[kOutputSide] = settings.rate[kInputSide];
  stage.decode = select_chunk_converter(stage.decoding);

  stage.encoding = plain(settings);
  stage.encoding.coding[kInputSide] = stage.carried;
  stage.encoding.sign[kInputSide] = kSigned;
  stage.encoding.channels[kInputSide] = stage.channels;
  stage.encoding.rate[kInputSide] = settings.rate[kOutputSide];
  stage.encoding.volume = kUnityVolume;
  stage.encode = select_chunk_converter(stage.encoding);
}

soxr_t make_filter(const ResamplerLibrary& api, const ConvSettings& settings,
                   int32_t channels, bool wide) {
  const soxr_datatype_t type = wide ? SOXR_FLOAT64_I : SOXR_FLOAT32_I;
  soxr_io_spec_t io = api.io_spec(type, type);
  io.flags |= SOXR_NO_DITHER;
  const soxr_quality_spec_t quality = api.quality_spec(SOXR_HQ, 0);
  const soxr_runtime_spec_t runtime = api.runtime_spec(1);
  soxr_error_t error = nullptr;
  const soxr_t filter = api.create(
      settings.rate[kInputSide], settings.rate[kOutputSide],
      static_cast<unsigned>(channels), &error, &io, &quality, &runtime);
  if (error != nullptr && filter != nullptr) {
    api.destroy(filter);
    return nullptr;
  }
  return filter;
}

}  // namespace

bool band_limited_available() { return resampler_library() != nullptr; }

void open_band_limited(const ConvSettings& settings, BandLimitedStage*& stage) {
  stage = nullptr;
  if (!runs_band_limited(settings)) return;
  const ResamplerLibrary* api = resampler_library();
  if (api == nullptr) fatal(Text::kNoBandLimited);
  stage = new (std::nothrow) BandLimitedStage;
  if (stage == nullptr) fatal(Text::kNoMemory);
  stage->api = api;
  choose_steps(*stage, settings);
  stage->filter = make_filter(*api, settings, stage->channels, stage->wide);
  if (stage->filter == nullptr) fatal(Text::kNoMemory);
}

void close_band_limited(BandLimitedStage* stage) {
  if (stage == nullptr) return;
  if (stage->filter != nullptr) stage->api->destroy(stage->filter);
  delete stage;
}

namespace {

template <typename T>
int32_t convert_piece_by_piece(BandLimitedStage& stage, const uint8_t* in,
                               int32_t frames, uint8_t* out) {
  // Never past the engine's count so far, nor more than the slack past
  // what the engine yields for this call's frames.
  const uint64_t engine_before = engine_frames(stage, stage.frames_in);
  const uint64_t out_before = stage.frames_out;
  auto limit = [&](uint64_t frames_in) {
    const uint64_t engine = engine_frames(stage, frames_in);
    const uint64_t most =
        out_before + (engine - engine_before) + kBandLimitedSlackFrames;
    return engine < most ? engine : most;
  };
  int32_t written = 0;
  for (int32_t i = 0; i < frames; i += kPieceFrames) {
    const int32_t n = frames - i < kPieceFrames ? frames - i : kPieceFrames;
    decode_piece<T>(stage, in + i * stage.in_frame_bytes, n);
    written += filter_piece<T>(stage, n, limit, out + written);
  }
  return written;
}

template <typename T>
int32_t flush_held(BandLimitedStage& stage, uint8_t* out) {
  const uint64_t total = engine_frames(stage, stage.frames_in);
  uint64_t limit = stage.frames_out + kBandLimitedSlackFrames;
  if (limit > total) limit = total;
  drain<T>(stage);
  if (stage.drained && stage.held_start == stage.held_end &&
      stage.frames_out < limit) {
    // Silence for the frames the filter did not give.
    make_room<T>(stage);
    const uint64_t missing = limit - stage.frames_out;
    const int32_t n =
        static_cast<int32_t>(missing < kHeldFrames ? missing : kHeldFrames);
    std::memset(held_of<T>(stage), 0,
                static_cast<size_t>(n * stage.channels) * sizeof(T));
    stage.held_end = n;
  }
  return emit<T>(stage, limit, out);
}

}  // namespace

int32_t convert_band_limited(const ChunkConverter&, EngineState& state,
                             const uint8_t* in, int32_t count, uint8_t* out) {
  BandLimitedStage& stage = *state.band_stage;
  const int32_t frames = count > 0 ? count / stage.in_frame_bytes : 0;
  if (stage.wide) return convert_piece_by_piece<double>(stage, in, frames, out);
  return convert_piece_by_piece<float>(stage, in, frames, out);
}

int32_t flush_band_limited(const ChunkConverter&, EngineState& state,
                           uint8_t* out) {
  BandLimitedStage& stage = *state.band_stage;
  if (stage.wide) return flush_held<double>(stage, out);
  return flush_held<float>(stage, out);
}

}  // namespace rpkt
