/*
 * Converts chunks whose output is wider than 16 bits. The settings' output coding and then input
 * coding select one instantiation of the chunk function, which reads channels, rates and volume at
 * run time from the converter it is passed. For each chunk it takes a sample loop when rates and
 * channels match, or else a frame loop that decodes, maps channels, scales, steps the rate and
 * stores. Both loops get their arithmetic from one of two run types, integer or floating, chosen
 * by the output coding. The accumulator and previous frame in EngineState carry over from chunk to
 * chunk, so both loops must leave them alike.
 */
#include "engine/wide_run.h"

#include <cstring>
#include <type_traits>

#include "engine/channel_step.h"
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
  // The G.711 branches ignore `flip`, since their tables already give signed values. In the last
  // branch an unsigned 8-bit 0x80 becomes 0x80000000, and the flip turns it into 0, the midpoint.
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
  if constexpr (SampleLayout<In>::kBytes == 4) {
    // Narrowing before the copy picks the low 32 bits by value; copying four bytes straight out of
    // the 64-bit word would depend on the host's byte order.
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
      // 2^23 or 2^31; the shift is unsigned because 1 << 31 would not fit a signed int.
      constexpr double kScale = static_cast<double>(1u << (Bits - 1));
      const double value = ieee_value<In>(at);
      // This must come before the clip: comparisons with NaN are false, so it would pass through
      // both bounds and reach an integer cast that is undefined for it.
      if (value != value) return 0;  // NaN
      double scaled = value * kScale;
      // Both bounds are whole numbers, so rounding afterwards cannot leave the range. At 24 bits
      // an input of 1.0 scales to 8388608 and is clipped to 8388607, while -1.0 gives -8388608
      // exactly.
      scaled = scaled < -kScale ? -kScale
                                : (scaled > kScale - 1 ? kScale - 1 : scaled);
      return static_cast<Value>(round_even(scaled));
    } else {
      // The cast to signed makes the right shift carry the sign down: a 16-bit 0x8000 is
      // 0x80000000 here and comes out at 24 bits as -8388608.
      return static_cast<int32_t>(top_bits<In>(at, flip)) >> kShift;
    }
  }
  // Moves the run's top bit up to bit 31 and back, so higher bits are lost and the sign is
  // extended. At 24 bits 8388608 becomes -8388608; at 32 bits the shift is 0 and the casts alone
  // do it.
  static Value wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) << kShift) >>
           kShift;
  }
  // At 24 bits, volume 512 on 5000000 gives 10000000, which wraps to -6777216. Volume 128 on -3
  // gives -384 / 256, which is -1.
  static Value scale(Value value, int32_t volume) {
    return wrap(static_cast<int64_t>(volume) * value / 256);
  }
  static void store(uint8_t* at, Value value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int b = 0; b < Bits / 8; ++b)
      at[HighFirst ? Bits / 8 - 1 - b : b] =
          static_cast<uint8_t>(bits >> (8 * b));
  }
  static Value* prev(EngineState& state) { return state.prev; }
};

// A float run, written as `Out` (a float or a double, either byte order).
template <SampleCoding Out>
struct FloatRun {
  using Value = double;

  template <SampleCoding In>
  static Value decode(const uint8_t* at, uint32_t flip) {
    // An integer sample of up to 32 bits fits a double exactly, and dividing by a power of two
    // keeps it exact: 0x40000000 gives 0.5.
    if constexpr (is_float(In))
      return ieee_value<In>(at);
    else
      return static_cast<int32_t>(top_bits<In>(at, flip)) / 2147483648.0;
  }
  static Value scale(Value value, int32_t volume) {
    return volume * value / 256;
  }
  static void store(uint8_t* at, Value value) {
    uint64_t bits;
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

// Anything that is not a 24- or 32-bit integer coding falls to FloatRun, so `Out` must then be a
// float or double coding.
template <SampleCoding Out>
using RunOf = std::conditional_t<
    Out == kCoding24Low || Out == kCoding24High,
    IntegerRun<24, high_byte_first(Out)>,
    std::conditional_t<Out == kCoding32Low || Out == kCoding32High,
                       IntegerRun<32, high_byte_first(Out)>, FloatRun<Out>>>;

// The frames of one chunk, with `kIn` input and `kOut` output channels
// (0 for the counts the run carries). At equal rates, from an accumulator
// of 0 (every run's), each frame is emitted once and the accumulator stays
// at 0, so that loop leaves the rate step out.
template <SampleCoding In, SampleCoding Out, bool kEqualRates, int kIn,
          int kOut>
int32_t convert_frames(const ChunkConverter& run, EngineState& state,
                       const uint8_t* in, int32_t frames, uint8_t* out) {
  using Run = RunOf<Out>;
  using Value = typename Run::Value;
  constexpr int32_t kInBytes = sample_bytes(In);
  constexpr int32_t kOutBytes = sample_bytes(Out);
  const int32_t in_channels = kIn != 0 ? kIn : run.in_channels;
  const int32_t out_channels = kOut != 0 ? kOut : run.out_channels;
  const int32_t volume = run.volume;
  const bool scale = volume != kUnityVolume;
  // Only whether the mask is zero matters here; the flip is applied at bit 31, where top_bits has
  // put the sample's top bit whatever its width.
  const uint32_t flip = run.in_mask != 0 ? 0x80000000u : 0;
  const int32_t in_frame_bytes = run.in_frame_bytes;
  const int32_t in_rate = run.in_rate;
  const int32_t out_rate = run.out_rate;
  // This points into the state itself, so writes to it outlast the call, whereas the accumulator
  // is a local copy written back at the end.
  Value* prev = Run::prev(state);
  int32_t accumulator = state.accumulator;
  uint8_t* write = out;

  auto emit = [&](const Value* values) {
    for (int32_t c = 0; c < out_channels; ++c) {
      Run::store(write, values[c]);
      write += kOutBytes;
    }
  };

  Value decoded[kMaxChannels];
  Value frame[kMaxChannels];
  for (int32_t i = 0; i < frames; ++i) {
    for (int32_t c = 0; c < in_channels; ++c)
      decoded[c] = Run::template decode<In>(in + c * kInBytes, flip);
    in += in_frame_bytes;
    to_output_channels(frame, out_channels, decoded, in_channels);
    // Volume comes before the rate step, so the previous frame is kept already scaled and
    // midpoints are taken between scaled frames.
    if (scale)
      for (int32_t c = 0; c < out_channels; ++c)
        frame[c] = Run::scale(frame[c], volume);
    if constexpr (kEqualRates) {
      emit(frame);
    } else {
      // A frame met with a negative accumulator is dropped. From 44100 to 22050 Hz the first frame
      // leaves -22050, the second is dropped and brings it to 0, and the third is emitted.
      if (accumulator >= 0) {
        accumulator -= in_rate;
        if (accumulator >= 0) {
          Value mid[kMaxChannels];
          for (int32_t c = 0; c < out_channels; ++c)
            mid[c] = midpoint(frame[c], prev[c]);
          // From 22050 to 44100 Hz the first frame is emitted alone and leaves 22050; each later
          // one emits one midpoint, then itself. Larger ratios repeat the same midpoint. The input
          // rate must be above 0 for this loop to end.
          while (accumulator >= 0) {
            emit(mid);
            accumulator -= in_rate;
          }
        }
        // The midpoint needs the old values, so they are replaced only after it is taken, and a
        // dropped frame never replaces them.
        for (int32_t c = 0; c < out_channels; ++c) prev[c] = frame[c];
        emit(frame);
      }
      accumulator += out_rate;
    }
  }
  // Without midpoints nobody reads the previous frame inside the loop, so storing the last one
  // once is enough. With no frames, `frame` was never filled.
  if constexpr (kEqualRates)
    if (frames > 0)
      for (int32_t c = 0; c < out_channels; ++c) prev[c] = frame[c];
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
  const int32_t channels = run.in_channels;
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
    // Unscaled runs took the branch above, so the volume applies here. The vector loop may stop
    // early: of 10 samples it converts 8 and of 9 none, and the loop below resumes at `i`.
    if (flip == 0) i = wide_vectors::scale_samples24(in, out, samples, volume);
  }
  for (; i < samples; ++i) {
    Value value = Run::template decode<In>(in + i * kInBytes, flip);
    if constexpr (kScale) value = Run::scale(value, volume);
    Run::store(out + i * kOutBytes, value);
  }
  // The last frame, as written.
  Value* prev = Run::prev(state);
  // Decoded again from the input because the copy and the vector loop keep no decoded values. This
  // needs at least one frame, which convert_wide_run ensures.
  const uint8_t* last = in + (samples - channels) * kInBytes;
  for (int32_t c = 0; c < channels; ++c) {
    prev[c] = Run::template decode<In>(last + c * kInBytes, flip);
    if constexpr (kScale) prev[c] = Run::scale(prev[c], volume);
  }
  return samples * kOutBytes;
}

// The frame loop for the run's channel counts: one and two fixed when
// compiling, any other count taken as a value.
template <SampleCoding In, SampleCoding Out, bool kEqualRates>
int32_t convert_frames_of(const ChunkConverter& run, EngineState& state,
                          const uint8_t* in, int32_t frames, uint8_t* out) {
  const int32_t ins = run.in_channels;
  const int32_t outs = run.out_channels;
  if (ins == 2 && outs == 1)
    return convert_frames<In, Out, kEqualRates, 2, 1>(run, state, in, frames,
                                                      out);
  if (ins == 1 && outs == 2)
    return convert_frames<In, Out, kEqualRates, 1, 2>(run, state, in, frames,
                                                      out);
  // At equal rates, matching channel counts go to convert_samples, so these two cases are compiled
  // only for the rate-stepping loop.
  if constexpr (!kEqualRates) {
    if (ins == 1 && outs == 1)
      return convert_frames<In, Out, false, 1, 1>(run, state, in, frames, out);
    if (ins == 2 && outs == 2)
      return convert_frames<In, Out, false, 2, 2>(run, state, in, frames, out);
  }
  return convert_frames<In, Out, kEqualRates, 0, 0>(run, state, in, frames,
                                                    out);
}

template <SampleCoding In, SampleCoding Out>
int32_t convert_wide_run(const ChunkConverter& run, EngineState& state,
                         const uint8_t* in, int32_t count, uint8_t* out) {
  // `count` is in bytes, and a partial frame at the end is left out: 10 bytes of 6-byte frames
  // make one frame.
  const int32_t frames = count > 0 ? count / run.in_frame_bytes : 0;
  if (frames == 0) return 0;
  const bool same_channels = run.in_channels == run.out_channels;
  // Equal rates alone are not enough: a nonzero accumulator would make the rate step drop or
  // repeat frames, so that case takes the full loop below.
  if (run.in_rate == run.out_rate && state.accumulator == 0) {
    if (same_channels && run.volume == kUnityVolume)
      return convert_samples<In, Out, false>(run, state, in, frames, out);
    if (same_channels)
      return convert_samples<In, Out, true>(run, state, in, frames, out);
    return convert_frames_of<In, Out, true>(run, state, in, frames, out);
  }
  return convert_frames_of<In, Out, false>(run, state, in, frames, out);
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
    // A-law shares the default, so any coding not listed above is read as A-law.
    default: return &convert_wide_run<kCodingALaw, Out>;
  }
}

}  // namespace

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
    // Double, low byte first, is the default, so an output coding that fails is_wide_run would
    // also land here; callers must test it first.
    default: return make_converter(settings, converter_for<kCodingFloat64>(in));
  }
}

}  // namespace rpkt
