/*
 * Converts a chunk one input frame at a time: decode to signed 16-bit, match the channels, apply
 * the volume, then let the rate accumulator decide how many output frames to encode. The
 * accumulator and the last emitted frame live in the caller's EngineState, so a stream's chunks
 * must come in order with the same state. The result is the number of bytes written; nothing here
 * checks the room in the output buffer.
 */
#include "engine/engine.h"

#include <cstring>

namespace rpkt {
namespace {

// The low 16 bits of a 32-bit value, as a signed sample.
inline int16_t wrap16(int32_t value) {
  uint16_t low = static_cast<uint16_t>(value);
  return static_cast<int16_t>(low >= 0x8000
                                  ? static_cast<int32_t>(low) - 0x10000
                                  : static_cast<int32_t>(low));
}

inline int16_t flip_top_bit(int16_t value) { return wrap16(value ^ 0x8000); }

// The sum is taken in 32 bits so it can't overflow, and the division drops the fraction toward
// zero: -3 and 0 give -1.
inline int16_t midpoint(int16_t a, int16_t b) {
  return static_cast<int16_t>((static_cast<int32_t>(a) + b) / 2);
}

// A float sample as a working value: scaled by 32768, rounded to the nearest
// integer (ties to even), clipped; NaN is silence.
int32_t from_float(const uint8_t* at) {
  // Built byte by byte, low first, so the result doesn't depend on the host's byte order or on
  // alignment.
  const uint32_t bits =
      static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
      static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  if (value != value) return 0;  // NaN
  const float scaled = value * 32768.0f;
  // Clipping must come before the cast below, which is undefined for values outside int32_t.
  if (scaled <= -32768.0f) return -32768;
  if (scaled >= 32767.0f) return 32767;
  // Within the range a float holds the fraction exactly, so the tie test is
  // exact; rounding by hand keeps the tool off the maths library.
  const int32_t whole = static_cast<int32_t>(scaled);  // toward zero
  const float fraction = scaled - static_cast<float>(whole);
  // A tie moves only from an odd whole: 2.5 stays 2, 3.5 becomes 4.
  if (fraction > 0.5f || (fraction == 0.5f && (whole & 1) != 0))
    return whole + 1;
  if (fraction < -0.5f || (fraction == -0.5f && (whole & 1) != 0))
    return whole - 1;
  return whole;
}

// Wide samples keep their top 16 bits.
int16_t decode(const uint8_t*& at, SampleCoding coding, SignMode sign) {
  // Each branch puts the sample's top byte in bits 8 to 15; 8-bit input leaves the low byte zero.
  int32_t raw;
  if (coding == kCoding8Bit) {
    raw = at[0] << 8;
  } else if (coding == kCoding16Low) {
    raw = at[0] | at[1] << 8;
  } else if (coding == kCoding16High) {
    raw = at[0] << 8 | at[1];
  } else if (coding == kCoding24Low) {
    raw = at[1] | at[2] << 8;
  } else if (coding == kCoding32Low) {
    raw = at[2] | at[3] << 8;
  } else {
    raw = from_float(at);
  }
  at += sample_bytes(coding);
  if (sign == kUnsigned) raw ^= 0x8000;
  return wrap16(raw);
}

void encode(uint8_t*& at, SampleCoding coding, int16_t value) {
  const uint16_t bits = static_cast<uint16_t>(value);
  const uint8_t high = static_cast<uint8_t>(bits >> 8);
  const uint8_t low = static_cast<uint8_t>(bits);
  if (coding == kCoding8Bit) {
    *at++ = high;
  } else if (coding == kCoding16Low) {
    *at++ = low;
    *at++ = high;
  } else {
    *at++ = high;
    *at++ = low;
  }
}

}  // namespace

int32_t convert_chunk(const ConvSettings& settings, EngineState& state,
                      const uint8_t* in, int32_t count, uint8_t* out) {
  const SampleCoding in_coding = settings.coding[kInputSide];
  const SampleCoding out_coding = settings.coding[kOutputSide];
  const SignMode in_sign = settings.sign[kInputSide];
  const bool out_unsigned = settings.sign[kOutputSide] == kUnsigned;
  const bool in_stereo = settings.channels[kInputSide] == 2;
  const bool out_stereo = settings.channels[kOutputSide] == 2;
  const int32_t in_rate = settings.rate[kInputSide];
  const int32_t out_rate = settings.rate[kOutputSide];
  const int32_t volume = settings.volume;

  const int32_t frame_bytes = sample_bytes(in_coding) * (in_stereo ? 2 : 1);
  const uint8_t* read = in;
  const uint8_t* const end = in + (count > 0 ? count : 0);
  uint8_t* write = out;

  auto emit = [&](int16_t left, int16_t right) {
    encode(write, out_coding, left);
    if (out_stereo) encode(write, out_coding, right);
  };

  // Bytes short of a whole frame at the end are neither converted nor kept in the state.
  while (end - read >= frame_bytes) {
    int16_t left = decode(read, in_coding, in_sign);
    int16_t right = in_stereo ? decode(read, in_coding, in_sign) : 0;

    if (in_stereo != out_stereo) {
      if (in_stereo)
        left = static_cast<int16_t>((static_cast<int32_t>(left) + right) / 2);
      else
        right = left;
    }

    if (volume != kUnityVolume) {
      // Too loud a result wraps instead of clipping: volume 512 takes 20000 to 40000, which
      // becomes -25536.
      left = wrap16(volume * left / 256);
      right = wrap16(volume * right / 256);
    }

    // A negative accumulator drops the frame. From 8000 to 16000, the first frame leaves -8000 and
    // is emitted alone, then 16000 is added; the next starts at 8000, reaches 0, and so emits one
    // midpoint before itself.
    if (state.accumulator >= 0) {
      state.accumulator -= in_rate;
      if (state.accumulator >= 0) {
        int16_t mid_left = midpoint(left, state.prev_left);
        int16_t mid_right = midpoint(right, state.prev_right);
        if (out_unsigned) {
          mid_left = flip_top_bit(mid_left);
          mid_right = flip_top_bit(mid_right);
        }
        // A larger rise repeats the same midpoint; at four times the rate, three copies precede
        // the frame.
        while (state.accumulator >= 0) {
          emit(mid_left, mid_right);
          state.accumulator -= in_rate;
        }
      }
      // Stored before the sign flip, since the next midpoint is averaged from signed values.
      state.prev_left = left;
      state.prev_right = right;
      if (out_unsigned) {
        left = flip_top_bit(left);
        right = flip_top_bit(right);
      }
      emit(left, right);
    }
    state.accumulator += out_rate;
  }
  return static_cast<int32_t>(write - out);
}

}  // namespace rpkt
