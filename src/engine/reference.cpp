#include "engine/reference.h"

#include <cmath>
#include <cstring>

#include "common/wrap16.h"
#include "engine/channel_step.h"
#include "engine/g711.h"
#include "engine/sample_layout.h"
#include "engine/wide_run.h"

namespace rpkt {
namespace {

inline int16_t flip_top_bit(int16_t value) { return wrap16(value ^ 0x8000); }

// An IEEE value as a working value: scaled by 32768, rounded to the
// nearest integer (ties to even), clipped; NaN is silence. `fraction` bits
// lie below `exponent_bits` of exponent and the sign. It is worked out in
// integers from the bits, so that no floating-point precision of the host
// takes part: the magnitude times 32768 is the significand shifted right
// by bias + fraction - 15 - exponent.
int32_t from_ieee(uint64_t bits, int32_t fraction, int32_t exponent_bits) {
  const bool negative = (bits >> (fraction + exponent_bits) & 1) != 0;
  const int32_t all_ones = (1 << exponent_bits) - 1;
  const int32_t exponent = static_cast<int32_t>(bits >> fraction) & all_ones;
  const uint64_t low_bits = bits & ((uint64_t{1} << fraction) - 1);
  if (exponent == all_ones && low_bits != 0) return 0;  // NaN
  const int32_t shift = (all_ones >> 1) + fraction - 15 - exponent;
  uint64_t magnitude = 32768;  // 1 or more, infinity too: clipped below
  if (shift >= fraction + 2) {
    magnitude = 0;  // below one half, a subnormal or zero
  } else if (shift > fraction - 15) {
    const uint64_t significand = low_bits | uint64_t{1} << fraction;
    const uint64_t half = uint64_t{1} << (shift - 1);
    const uint64_t rest = significand & (2 * half - 1);
    magnitude = significand >> shift;
    if (rest > half || (rest == half && (magnitude & 1) != 0)) ++magnitude;
  }
  if (negative) return -static_cast<int32_t>(magnitude);
  return magnitude > 32767 ? 32767 : static_cast<int32_t>(magnitude);
}

// A sample's working value: integer samples keep their top 16 bits
// (8-bit ones are the high byte); an unsigned one, whatever its coding,
// has the working value's top bit flipped.
inline int16_t decode16(const uint8_t*& at, SampleCoding coding,
                        SignMode sign) {
  const int32_t bytes = sample_bytes(coding);
  const bool high_first = high_byte_first(coding);
  const uint64_t bits = load_bytes(at, bytes, high_first);
  int32_t raw;
  if (coding == kCodingFloat32 || coding == kCodingFloat32High) {
    raw = from_ieee(bits, 23, 8);
  } else if (coding == kCodingFloat64 || coding == kCodingFloat64High) {
    raw = from_ieee(bits, 52, 11);
  } else if (coding == kCodingMuLaw) {
    raw = g711::mu_law(static_cast<uint8_t>(bits));
  } else if (coding == kCodingALaw) {
    raw = g711::a_law(static_cast<uint8_t>(bits));
  } else {
    raw = load16(at, bytes, high_first);
  }
  at += bytes;
  if (sign == kUnsigned) raw ^= 0x8000;
  return wrap16(raw);
}

// The steps that depend on the run's width, for the frame loop below:
// decoding a sample, the volume and storing a value. Three widths: 16-bit
// working values for an 8- or 16-bit output, an integer run of 24 or 32
// bits, and a float run in double.

// 16-bit working values, written as the output's 8 or 16 bits.
struct WorkingValues {
  using Value = int32_t;
  SampleCoding in;
  SampleCoding out;
  SignMode in_sign;
  bool out_unsigned;

  Value decode(const uint8_t*& at) const { return decode16(at, in, in_sign); }
  static Value scale(Value value, int32_t volume) {
    return wrap16(volume * value / 256);
  }
  void store(uint8_t*& at, Value value) const {
    const int16_t bits = static_cast<int16_t>(value);
    at += store16(
        at, out,
        static_cast<uint16_t>(out_unsigned ? flip_top_bit(bits) : bits));
  }
  static Value* prev(EngineState& state) { return state.prev; }
};

// An integer sample as the top bits of 32, its top bit flipped when it is
// unsigned PCM; a G.711 byte expanded to 16 bits first.
int64_t integer_form(const uint8_t* at, SampleCoding coding, bool flip) {
  if (coding == kCodingMuLaw || coding == kCodingALaw) {
    const int16_t value =
        coding == kCodingMuLaw ? g711::mu_law(*at) : g711::a_law(*at);
    return static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<uint16_t>(value) << 16));
  }
  const int32_t bytes = sample_bytes(coding);
  uint32_t bits =
      static_cast<uint32_t>(load_bytes(at, bytes, high_byte_first(coding)))
      << (32 - 8 * bytes);
  if (flip) bits ^= 0x80000000u;
  return static_cast<int32_t>(bits);
}

double ieee_value(const uint8_t* at, SampleCoding coding) {
  const int32_t bytes = sample_bytes(coding);
  const uint64_t bits = load_bytes(at, bytes, high_byte_first(coding));
  if (bytes == 4) {
    const uint32_t single_bits = static_cast<uint32_t>(bits);
    float value;
    std::memcpy(&value, &single_bits, sizeof value);
    return value;
  }
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void store_bytes(uint8_t*& at, SampleCoding coding, uint64_t bits) {
  const int32_t bytes = sample_bytes(coding);
  const bool high_first = high_byte_first(coding);
  for (int32_t i = 0; i < bytes; ++i)
    at[high_first ? bytes - 1 - i : i] = static_cast<uint8_t>(bits >> 8 * i);
  at += bytes;
}

// An integer run of `width` bits (24 or 32): an integer sample keeps the
// top `width` bits of its 32-bit form; a float or double is scaled by
// 2^(width - 1), rounded to the nearest integer, ties to even, and
// clipped, and NaN is 0. The volume wraps at the width.
struct IntegerRun {
  using Value = int32_t;
  SampleCoding in;
  SampleCoding out;
  bool flip;
  int32_t width;

  Value decode(const uint8_t*& at) const {
    const uint8_t* const sample = at;
    at += sample_bytes(in);
    if (!is_float(in)) {
      // The 32-bit form over 2^(32 - width), rounded down.
      const int64_t form = integer_form(sample, in, flip);
      const int64_t step = int64_t{1} << (32 - width);
      return static_cast<Value>((form - (form % step + step) % step) / step);
    }
    const double value = ieee_value(sample, in);
    if (std::isnan(value)) return 0;
    const double top = std::ldexp(1.0, width - 1);
    const double rounded = std::nearbyint(value * top);
    if (rounded >= top) return static_cast<Value>(top - 1);
    if (rounded < -top) return static_cast<Value>(-top);
    return static_cast<Value>(rounded);
  }
  Value scale(Value value, int32_t volume) const {
    const uint64_t mask = (uint64_t{1} << width) - 1;
    uint64_t bits =
        static_cast<uint64_t>(static_cast<int64_t>(volume) * value / 256) &
        mask;
    if (bits >> (width - 1)) bits |= ~mask;
    return static_cast<Value>(static_cast<int64_t>(bits));
  }
  void store(uint8_t*& at, Value value) const {
    store_bytes(at, out, static_cast<uint32_t>(value));
  }
  static Value* prev(EngineState& state) { return state.prev; }
};

// A float run: every value in double, with no wrap and no clip; an integer
// sample is its 32-bit form over 2^31. Each value is rounded to the
// output's type as it is stored.
struct FloatRun {
  using Value = double;
  SampleCoding in;
  SampleCoding out;
  bool flip;

  Value decode(const uint8_t*& at) const {
    const uint8_t* const sample = at;
    at += sample_bytes(in);
    if (is_float(in)) return ieee_value(sample, in);
    return static_cast<double>(integer_form(sample, in, flip)) / 2147483648.0;
  }
  static Value scale(Value value, int32_t volume) {
    return volume * value / 256;
  }
  void store(uint8_t*& at, Value value) const {
    uint64_t bits;
    if (sample_bytes(out) == 4) {
      const float single = static_cast<float>(value);
      uint32_t single_bits;
      std::memcpy(&single_bits, &single, sizeof single);
      bits = single_bits;
    } else {
      std::memcpy(&bits, &value, sizeof bits);
    }
    store_bytes(at, out, bits);
  }
  static Value* prev(EngineState& state) { return state.prev_float; }
};

// The frames of one chunk at the width of `Width`, with `kIn` input and
// `kOut` output channels (0 for any count, taken from the settings).
template <typename Width, int kIn, int kOut>
int32_t convert_frames(Width width, const ConvSettings& settings,
                       EngineState& state, const uint8_t* in, int32_t count,
                       uint8_t* out) {
  // `width` is a copy, which the bytes written cannot alias.
  using Value = typename Width::Value;
  const int32_t in_channels =
      kIn != 0 ? kIn : channel_count(settings.channels[kInputSide]);
  const int32_t out_channels =
      kOut != 0 ? kOut : channel_count(settings.channels[kOutputSide]);
  const int32_t in_rate = settings.rate[kInputSide];
  const int32_t out_rate = settings.rate[kOutputSide];
  const int32_t volume = settings.volume;

  const int32_t in_frame_bytes =
      frame_bytes(settings.coding[kInputSide], in_channels);
  const uint8_t* read = in;
  const uint8_t* const end = in + (count > 0 ? count : 0);
  uint8_t* write = out;
  Value* const prev = Width::prev(state);

  auto emit = [&](const Value* values) {
    for (int32_t c = 0; c < out_channels; ++c) width.store(write, values[c]);
  };

  // The input frame, then the frame as the rate step sees it.
  Value decoded[kMaxChannels];
  Value frame[kMaxChannels];
  Value mid[kMaxChannels];
  while (end - read >= in_frame_bytes) {
    for (int32_t c = 0; c < in_channels; ++c) decoded[c] = width.decode(read);
    to_output_channels(frame, out_channels, decoded, in_channels);
    if (volume != kUnityVolume)
      for (int32_t c = 0; c < out_channels; ++c)
        frame[c] = width.scale(frame[c], volume);

    if (state.accumulator >= 0) {
      state.accumulator -= in_rate;
      if (state.accumulator >= 0) {
        for (int32_t c = 0; c < out_channels; ++c)
          mid[c] = midpoint(frame[c], prev[c]);
        while (state.accumulator >= 0) {
          emit(mid);
          state.accumulator -= in_rate;
        }
      }
      for (int32_t c = 0; c < out_channels; ++c) prev[c] = frame[c];
      emit(frame);
    }
    state.accumulator += out_rate;
  }
  return static_cast<int32_t>(write - out);
}

// One loop for every count, compiled for one and two channels on either
// side, the counts of the runs it converts most.
template <typename Width>
int32_t convert_at(const Width& width, const ConvSettings& settings,
                   EngineState& state, const uint8_t* in, int32_t count,
                   uint8_t* out) {
  const int32_t ins = channel_count(settings.channels[kInputSide]);
  const int32_t outs = channel_count(settings.channels[kOutputSide]);
  if (ins == 1 && outs == 1)
    return convert_frames<Width, 1, 1>(width, settings, state, in, count, out);
  if (ins == 1 && outs == 2)
    return convert_frames<Width, 1, 2>(width, settings, state, in, count, out);
  if (ins == 2 && outs == 1)
    return convert_frames<Width, 2, 1>(width, settings, state, in, count, out);
  if (ins == 2 && outs == 2)
    return convert_frames<Width, 2, 2>(width, settings, state, in, count, out);
  return convert_frames<Width, 0, 0>(width, settings, state, in, count, out);
}

}  // namespace

int32_t convert_chunk(const ConvSettings& settings, EngineState& state,
                      const uint8_t* in, int32_t count, uint8_t* out) {
  const SampleCoding in_coding = settings.coding[kInputSide];
  const SampleCoding out_coding = settings.coding[kOutputSide];
  if (!is_wide_run(settings)) {
    const WorkingValues width{in_coding, out_coding, settings.sign[kInputSide],
                              settings.sign[kOutputSide] == kUnsigned};
    return convert_at(width, settings, state, in, count, out);
  }
  // Only PCM has a sign to flip at a wide run's width.
  const bool flip = settings.sign[kInputSide] == kUnsigned &&
                    !is_float(in_coding) && in_coding != kCodingMuLaw &&
                    in_coding != kCodingALaw;
  if (is_float(out_coding))
    return convert_at(FloatRun{in_coding, out_coding, flip}, settings, state,
                      in, count, out);
  const int32_t bits = sample_bytes(out_coding) == 3 ? 24 : 32;
  return convert_at(IntegerRun{in_coding, out_coding, flip, bits}, settings,
                    state, in, count, out);
}

}  // namespace rpkt
