#include "engine/reference.h"

#include "common/wrap16.h"
#include "engine/channel_step.h"
#include "engine/g711.h"
#include "engine/sample_layout.h"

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

// Integer samples keep their top 16 bits; 8-bit ones are the high byte.
int16_t decode(const uint8_t*& at, SampleCoding coding, SignMode sign) {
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

void encode(uint8_t*& at, SampleCoding coding, int16_t value) {
  at += store16(at, coding, static_cast<uint16_t>(value));
}

// The frames of one chunk, with `kIn` input and `kOut` output channels (0
// for any count, taken from the settings).
template <int kIn, int kOut>
int32_t convert_frames(const ConvSettings& settings, EngineState& state,
                       const uint8_t* in, int32_t count, uint8_t* out) {
  const SampleCoding in_coding = settings.coding[kInputSide];
  const SampleCoding out_coding = settings.coding[kOutputSide];
  const SignMode in_sign = settings.sign[kInputSide];
  const bool out_unsigned = settings.sign[kOutputSide] == kUnsigned;
  const int32_t in_channels =
      kIn != 0 ? kIn : channel_count(settings.channels[kInputSide]);
  const int32_t out_channels =
      kOut != 0 ? kOut : channel_count(settings.channels[kOutputSide]);
  const int32_t in_rate = settings.rate[kInputSide];
  const int32_t out_rate = settings.rate[kOutputSide];
  const int32_t volume = settings.volume;

  const int32_t in_frame_bytes = frame_bytes(in_coding, in_channels);
  const uint8_t* read = in;
  const uint8_t* const end = in + (count > 0 ? count : 0);
  uint8_t* write = out;

  auto emit = [&](const int32_t* values) {
    for (int32_t c = 0; c < out_channels; ++c) {
      const int16_t value = static_cast<int16_t>(values[c]);
      encode(write, out_coding, out_unsigned ? flip_top_bit(value) : value);
    }
  };

  // The input frame, then the frame as the rate step sees it.
  int32_t decoded[kMaxChannels];
  int32_t frame[kMaxChannels];
  int32_t mid[kMaxChannels];
  while (end - read >= in_frame_bytes) {
    for (int32_t c = 0; c < in_channels; ++c)
      decoded[c] = decode(read, in_coding, in_sign);
    to_output_channels(frame, out_channels, decoded, in_channels);
    if (volume != kUnityVolume)
      for (int32_t c = 0; c < out_channels; ++c)
        frame[c] = wrap16(volume * frame[c] / 256);

    if (state.accumulator >= 0) {
      state.accumulator -= in_rate;
      if (state.accumulator >= 0) {
        for (int32_t c = 0; c < out_channels; ++c)
          mid[c] = midpoint(frame[c], state.prev[c]);
        while (state.accumulator >= 0) {
          emit(mid);
          state.accumulator -= in_rate;
        }
      }
      for (int32_t c = 0; c < out_channels; ++c) state.prev[c] = frame[c];
      emit(frame);
    }
    state.accumulator += out_rate;
  }
  return static_cast<int32_t>(write - out);
}

}  // namespace

// One loop for every count, compiled for one and two channels on either
// side, the counts of the runs it converts most.
int32_t convert_chunk(const ConvSettings& settings, EngineState& state,
                      const uint8_t* in, int32_t count, uint8_t* out) {
  const int32_t ins = channel_count(settings.channels[kInputSide]);
  const int32_t outs = channel_count(settings.channels[kOutputSide]);
  if (ins == 1 && outs == 1)
    return convert_frames<1, 1>(settings, state, in, count, out);
  if (ins == 1 && outs == 2)
    return convert_frames<1, 2>(settings, state, in, count, out);
  if (ins == 2 && outs == 1)
    return convert_frames<2, 1>(settings, state, in, count, out);
  if (ins == 2 && outs == 2)
    return convert_frames<2, 2>(settings, state, in, count, out);
  return convert_frames<0, 0>(settings, state, in, count, out);
}

}  // namespace rpkt
