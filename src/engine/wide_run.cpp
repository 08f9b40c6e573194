/*
 * Converts chunks of samples at the output's own width, either as 24- or 32-bit integers held in
 * int32_t or as doubles. The selector turns the two codings into one template instance, and
 * convert_wide_run then picks a loop for each chunk from the rates, the accumulator, the channels
 * and the volume. The loops take their arithmetic from RunOf, so they decode, mix, scale and store
 * through one interface. They share EngineState: whichever loop ran leaves the accumulator and the
 * previous frame as the rate-stepping loop would, so the next chunk may take another one.
 */
#include "engine/wide_run.h"

#include <cstring>
#include <type_traits>

#include "engine/g711.h"
#include "engine/round_even.h"
#include "engine/sample_layout.h"
#include "engine/wide_loops.h"

namespace rpkt {
namespace {

// An integer sample in the top bits of 32: its bytes shifted up, an
// unsigned one's top bit flipped (`flip`), a G.711 byte expanded first.
template <SampleCoding In>
uint32_t top_bits(const uint8_t* at, uint32_t flip) {
  // The G.711 branches ignore `flip`. The last branch applies it after the shift, so one constant
  // fits every width: an unsigned 8-bit 0x80 becomes 0x80000000 and then 0, and 0xFF becomes
  // 0x7F000000.
  if constexpr (In == kCodingMuLaw)
    return static_cast<uint32_t>(g711::kMuLawTable.values[*at]) << 16;
  else if constexpr (In == kCodingALaw)
    return static_cast<uint32_t>(g711::kALawTable.values[*at]) << 16;
  else
    return (static_cast<uint32_t>(SampleLayout<In>::load(at))
            << (32 - 8 * SampleLayout<In>::kBytes)) ^
           flip;
}

// A float or double sample's value.
template <SampleCoding In>
double ieee_value(const uint8_t* at) {
  const uint64_t bits = SampleLayout<In>::load(at);
  // The bits are copied, not converted; a float then widens to double exactly, so both sizes share
  // the arithmetic that follows.
  if constexpr (SampleLayout<In>::kBytes == 4) {
    const uint32_t single_bits = static_cast<uint32_t>(bits);
    float value;
    std::memcpy(&value, &single_bits, sizeof value);
    return value;
  } else {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
}

// An integer run of `Bits` bits, written high byte first when `HighFirst`.
template <int Bits, bool HighFirst>
struct IntegerRun {
  using Value = int32_t;
  static constexpr int kShift = 32 - Bits;

  template <SampleCoding In>
  static Value decode(const uint8_t* at, uint32_t flip) {
    if constexpr (is_float(In)) {
      constexpr double kScale = static_cast<double>(1u << (Bits - 1));
      const double value = ieee_value<In>(at);
      // NaN fails both comparisons of the clip below and would reach the integer cast, which is
      // undefined for it.
      if (value != value) return 0;  // NaN
      double scaled = value * kScale;
      // Clipping comes before the cast, which is undefined for a double outside int32_t. Both
      // limits are whole numbers, so rounding cannot pass them: at 24 bits 1.0 scales to 8388608
      // and is held at 8388607.
      scaled = scaled < -kScale ? -kScale
                                : (scaled > kScale - 1 ? kScale - 1 : scaled);
      return static_cast<Value>(round_even(scaled));
    } else {
      // The shift is on a signed value, so the sign is carried down: a 16-bit 0x8000 becomes
      // 0x80000000 and, at 24 bits, -8388608.
      return static_cast<int32_t>(top_bits<In>(at, flip)) >> kShift;
    }
  }
  // Keeps the low `Bits` bits and extends the sign from the top one, so 8388608 at 24 bits becomes
  // -8388608.
  static Value wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) << kShift) >>
           kShift;
  }
  // The sum of two 32-bit samples can overflow int32_t, hence the 64-bit addition; the half of it
  // fits again.
  static Value mix(Value a, Value b) {
    return static_cast<Value>((static_cast<int64_t>(a) + b) / 2);
  }
  // A loud sample wraps instead of clipping: at 24 bits, 6000000 with a volume of 512 gives
  // 12000000, which wraps to -4777216.
  static Value scale(Value value, int32_t volume) {
    return wrap(static_cast<int64_t>(volume) * value / 256);
  }
  static void store(uint8_t* at, Value value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int b = 0; b < Bits / 8; ++b)
      at[HighFirst ? Bits / 8 - 1 - b : b] =
          static_cast<uint8_t>(bits >> (8 * b));
  }
  static Value* prev(EngineState& state) { return state.prev_wide; }
};

// A float run, written as `Out` (a float or a double, either byte order).
template <SampleCoding Out>
struct FloatRun {
  using Value = double;

  template <SampleCoding In>
  static Value decode(const uint8_t* at, uint32_t flip) {
    // A double holds any 32-bit integer exactly, so the division loses nothing: a 16-bit 0x4000
    // becomes 0x40000000 and then 0.5.
    if constexpr (is_float(In))
      return ieee_value<In>(at);
    else
      return static_cast<int32_t>(top_bits<In>(at, flip)) / 2147483648.0;
  }
  static Value mix(Value a, Value b) { return (a + b) / 2; }
  static Value scale(Value value, int32_t volume) {
    return volume * value / 256;
  }
  static void store(uint8_t* at, Value value) {
    uint64_t bits;
    // Narrowing to float happens only here, so the previous frame kept in the state is the
    // unrounded double.
    if constexpr (sample_bytes(Out) == 4) {
      const float single = static_cast<float>(value);
      uint32_t single_bits;
      std::memcpy(&single_bits, &single, sizeof single);
      bits = single_bits;
    } else {
      std::memcpy(&bits, &value, sizeof bits);
    }
    constexpr int kBytes = sample_bytes(Out);
    for (int b = 0; b < kBytes; ++b)
      at[high_byte_first(Out) ? kBytes - 1 - b : b] =
          static_cast<uint8_t>(bits >> (8 * b));
  }
  static Value* prev(EngineState& state) { return state.prev_float; }
};

// An output that is none of the four integer codings becomes a float run.
template <SampleCoding Out>
using RunOf = std::conditional_t<
    Out == kCoding24Low || Out == kCoding24High,
    IntegerRun<24, high_byte_first(Out)>,
    std::conditional_t<Out == kCoding32Low || Out == kCoding32High,
                       IntegerRun<32, high_byte_first(Out)>, FloatRun<Out>>>;

// The frames of one chunk. At equal rates, from an accumulator of 0 (every
// run's), each frame is emitted once and the accumulator stays at 0, so
// that loop leaves the rate step out.
template <SampleCoding In, SampleCoding Out, bool kEqualRates>
int32_t convert_frames(const ChunkConverter& run, EngineState& state,
                       const uint8_t* in, int32_t frames, uint8_t* out) {
  using Run = RunOf<Out>;
  using Value = typename Run::Value;
  constexpr int32_t kInBytes = sample_bytes(In);
  constexpr int32_t kOutBytes = sample_bytes(Out);
  const bool in_stereo = run.settings.channels[kInputSide] == 2;
  const bool out_stereo = run.settings.channels[kOutputSide] == 2;
  const bool mix = in_stereo && !out_stereo;
  const int32_t volume = run.volume;
  const bool scale = volume != kUnityVolume;
  const uint32_t flip = run.in_mask != 0 ? 0x80000000u : 0;
  const int32_t in_frame_bytes = run.in_frame_bytes;
  const int32_t in_rate = run.in_rate;
  const int32_t out_rate = run.out_rate;
  Value* prev = Run::prev(state);
  int32_t accumulator = state.accumulator;
  uint8_t* write = out;

  // The right value is dropped for a mono output, so callers may pass it without checking the
  // channels.
  auto emit = [&](Value left, Value right) {
    Run::store(write, left);
    write += kOutBytes;
    if (out_stereo) {
      Run::store(write, right);
      write += kOutBytes;
    }
  };

  Value left = prev[0];
  Value right = prev[1];
  for (int32_t i = 0; i < frames; ++i) {
    left = Run::template decode<In>(in, flip);
    // A mono input fills both sides, which gives a stereo output the same sample twice.
    right = in_stereo ? Run::template decode<In>(in + kInBytes, flip) : left;
    in += in_frame_bytes;
    if (mix) left = Run::mix(left, right);
    if (scale) {
      left = Run::scale(left, volume);
      right = Run::scale(right, volume);
    }
    if constexpr (kEqualRates) {
      emit(left, right);
    } else {
      // A frame is emitted when the accumulator is at least 0. From 16000 to 8000 Hz it goes 0,
      // -16000, -8000 on the first frame, so the second is passed over and brings it back to 0 for
      // the third.
      if (accumulator >= 0) {
        accumulator -= in_rate;
        // Still at 0 or more, the output is owed extra frames. From 8000 to 24000 Hz the second
        // frame starts at 16000 and emits the midpoint twice, at 8000 and at 0, before the frame
        // itself.
        if (accumulator >= 0) {
          const Value mid_left = Run::mix(left, prev[0]);
          const Value mid_right = Run::mix(right, prev[1]);
          while (accumulator >= 0) {
            emit(mid_left, mid_right);
            accumulator -= in_rate;
          }
        }
        // Set only after the midpoints have used the old values, and only for an emitted frame, so
        // a midpoint lies between two emitted frames and not next to a skipped one.
        prev[0] = left;
        prev[1] = right;
        emit(left, right);
      }
      accumulator += out_rate;
    }
  }
  // No midpoint is taken in this loop, so the previous frame is stored once, at the end.
  if constexpr (kEqualRates) {
    prev[0] = left;
    prev[1] = right;
  }
  state.accumulator = accumulator;
  return static_cast<int32_t>(write - out);
}

// Equal rates and channels: sample for sample, with the volume or without;
// the last frame becomes the previous one, as the frame loop leaves it.
template <SampleCoding In, SampleCoding Out, bool kScale>
int32_t convert_samples(const ChunkConverter& run, EngineState& state,
                        const uint8_t* in, int32_t frames, uint8_t* out) {
  using Run = RunOf<Out>;
  using Value = typename Run::Value;
  constexpr int32_t kInBytes = sample_bytes(In);
  constexpr int32_t kOutBytes = sample_bytes(Out);
  const int32_t channels = run.settings.channels[kInputSide] == 2 ? 2 : 1;
  const int32_t samples = frames * channels;
  const uint32_t flip = run.in_mask != 0 ? 0x80000000u : 0;
  const int32_t volume = run.volume;
  int32_t i = 0;
  if constexpr (In == Out && !is_float(In) && !kScale) {
    // A signed integer sample of the run's own coding passes unchanged.
    if (flip == 0) {
      std::memcpy(out, in, static_cast<size_t>(samples) * kInBytes);
      i = samples;
    }
  } else if constexpr (In == kCoding24Low && Out == kCoding24Low) {
    // The returned count is where the scalar loop below resumes, so that loop must give the same
    // results for the samples left over.
    if (flip == 0) i = wide_vectors::scale_samples24(in, out, samples, volume);
  }
  for (; i < samples; ++i) {
    Value value = Run::template decode<In>(in + i * kInBytes, flip);
    if constexpr (kScale) value = Run::scale(value, volume);
    Run::store(out + i * kOutBytes, value);
  }
  // The last frame, as written.
  Value* prev = Run::prev(state);
  // The last frame is decoded again because the copy and the vector path leave no decoded values
  // behind. This needs at least one frame, which convert_wide_run ensures. In mono, `c % channels`
  // is 0 both times, so both sides get the one sample.
  const uint8_t* last = in + (samples - channels) * kInBytes;
  for (int32_t c = 0; c < 2; ++c) {
    prev[c] = Run::template decode<In>(last + (c % channels) * kInBytes, flip);
    if constexpr (kScale) prev[c] = Run::scale(prev[c], volume);
  }
  return samples * kOutBytes;
}

template <SampleCoding In, SampleCoding Out>
int32_t convert_wide_run(const ChunkConverter& run, EngineState& state,
                         const uint8_t* in, int32_t count, uint8_t* out) {
  // `count` is in bytes, and a partial frame at the end is left out: 20 bytes of 6-byte frames
  // give 3 frames.
  const int32_t frames = count > 0 ? count / run.in_frame_bytes : 0;
  if (frames == 0) return 0;
  const bool same_channels =
      run.settings.channels[kInputSide] == run.settings.channels[kOutputSide];
  // Equal rates alone are not enough: with an accumulator other than 0 the stepping loop must run,
  // since the shortcuts neither read nor advance it.
  if (run.in_rate == run.out_rate && state.accumulator == 0) {
    if (same_channels && run.volume == kUnityVolume)
      return convert_samples<In, Out, false>(run, state, in, frames, out);
    if (same_channels)
      return convert_samples<In, Out, true>(run, state, in, frames, out);
    return convert_frames<In, Out, true>(run, state, in, frames, out);
  }
  return convert_frames<In, Out, false>(run, state, in, frames, out);
}

template <SampleCoding Out>
ChunkConverter::Fn converter_for(SampleCoding in) {
  switch (in) {
    case kCoding8Bit: return &convert_wide_run<kCoding8Bit, Out>;
    case kCoding16Low: return &convert_wide_run<kCoding16Low, Out>;
    case kCoding16High: return &convert_wide_run<kCoding16High, Out>;
    case kCoding24Low: return &convert_wide_run<kCoding24Low, Out>;
    case kCoding24High: return &convert_wide_run<kCoding24High, Out>;
    case kCoding32Low: return &convert_wide_run<kCoding32Low, Out>;
    case kCoding32High: return &convert_wide_run<kCoding32High, Out>;
    case kCodingFloat32: return &convert_wide_run<kCodingFloat32, Out>;
    case kCodingFloat32High: return &convert_wide_run<kCodingFloat32High, Out>;
    case kCodingFloat64: return &convert_wide_run<kCodingFloat64, Out>;
    case kCodingFloat64High: return &convert_wide_run<kCodingFloat64High, Out>;
    case kCodingMuLaw: return &convert_wide_run<kCodingMuLaw, Out>;
    // Any coding not listed is decoded as A-law, so the input coding must be settled before this
    // point.
    default: return &convert_wide_run<kCodingALaw, Out>;
  }
}

}  // namespace

// The output coding is fixed here and the input coding in converter_for, which together name one
// instance. An output not listed is written as doubles, so is_wide_run has to hold first.
ChunkConverter select_wide_run_converter(const ConvSettings& settings) {
  const SampleCoding in = settings.coding[kInputSide];
  switch (settings.coding[kOutputSide]) {
    case kCoding24Low:
      return make_converter(settings, converter_for<kCoding24Low>(in));
    case kCoding32Low:
      return make_converter(settings, converter_for<kCoding32Low>(in));
    case kCodingFloat32:
      return make_converter(settings, converter_for<kCodingFloat32>(in));
    case kCoding24High:
      return make_converter(settings, converter_for<kCoding24High>(in));
    case kCoding32High:
      return make_converter(settings, converter_for<kCoding32High>(in));
    case kCodingFloat32High:
      return make_converter(settings, converter_for<kCodingFloat32High>(in));
    case kCodingFloat64High:
      return make_converter(settings, converter_for<kCodingFloat64High>(in));
    default: return make_converter(settings, converter_for<kCodingFloat64>(in));
  }
}

}  // namespace rpkt
