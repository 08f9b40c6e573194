#include "engine/specialised.h"

#include <cstring>

namespace rpkt {
namespace {

// One sample's bytes in each coding, as the 16 bits of a working value. An
// 8-bit sample is the high byte; writing one drops the low byte.
template <int Coding>
struct Sample;

template <>
struct Sample<kCoding8Bit> {
  static constexpr int32_t kBytes = 1;
  static uint16_t load(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] << 8);
  }
  static void store(uint8_t* at, uint16_t bits) {
    at[0] = static_cast<uint8_t>(bits >> 8);
  }
};

template <>
struct Sample<kCoding16Low> {
  static constexpr int32_t kBytes = 2;
  static uint16_t load(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
  }
  static void store(uint8_t* at, uint16_t bits) {
    at[0] = static_cast<uint8_t>(bits);
    at[1] = static_cast<uint8_t>(bits >> 8);
  }
};

template <>
struct Sample<kCoding16High> {
  static constexpr int32_t kBytes = 2;
  static uint16_t load(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
  }
  static void store(uint8_t* at, uint16_t bits) {
    at[0] = static_cast<uint8_t>(bits >> 8);
    at[1] = static_cast<uint8_t>(bits);
  }
};

// The signed value of 16 bits.
inline int32_t to_value(uint16_t bits) {
  return bits >= 0x8000 ? static_cast<int32_t>(bits) - 0x10000
                        : static_cast<int32_t>(bits);
}

// The low 16 bits of a 32-bit value, as a signed value: volume wraps.
inline int32_t wrap16(int32_t value) {
  return to_value(static_cast<uint16_t>(value));
}

// What flips the top bit of every sample of a side stored unsigned.
inline uint16_t sign_mask(const ConvSettings& settings, StreamSide side) {
  return settings.sign[side] == kUnsigned ? 0x8000 : 0;
}

inline int32_t whole_frames(int32_t count, int32_t frame_bytes) {
  return count > 0 ? count / frame_bytes : 0;
}

template <int Out, bool OutStereo>
inline void emit(uint8_t* at, uint16_t left, uint16_t right) {
  Sample<Out>::store(at, left);
  if (OutStereo) Sample<Out>::store(at + Sample<Out>::kBytes, right);
}

// Any frame-by-frame conversion. Without the rate step the rates are equal:
// starting from an accumulator of 0, every frame is emitted once and the
// accumulator comes back to 0, so output frame i is input frame i. An
// accumulator left elsewhere (never, from a fresh run) takes the full path.
template <int In, int Out, bool InStereo, bool OutStereo, bool Volume,
          bool Rate>
int32_t convert_frames(const ConvSettings& settings, EngineState& state,
                       const uint8_t* in, int32_t count, uint8_t* out) {
  if (!Rate && state.accumulator != 0)
    return convert_frames<In, Out, InStereo, OutStereo, Volume, true>(
        settings, state, in, count, out);

  constexpr int32_t kInBytes = Sample<In>::kBytes;
  constexpr int32_t kInFrame = kInBytes * (InStereo ? 2 : 1);
  constexpr int32_t kOutFrame = Sample<Out>::kBytes * (OutStereo ? 2 : 1);
  const uint16_t in_mask = sign_mask(settings, kInputSide);
  const uint16_t out_mask = sign_mask(settings, kOutputSide);
  const int32_t volume = settings.volume;
  const int32_t in_rate = settings.rate[kInputSide];
  const int32_t out_rate = settings.rate[kOutputSide];
  const int32_t frames = whole_frames(count, kInFrame);

  int32_t accumulator = state.accumulator;
  int32_t prev_left = state.prev_left;
  int32_t prev_right = state.prev_right;
  uint8_t* write = out;

  for (int32_t i = 0; i < frames; ++i) {
    // A frame the accumulator drops changes nothing but the accumulator.
    if (Rate && accumulator < 0) {
      accumulator += out_rate;
      continue;
    }
    const uint8_t* read = in + i * kInFrame;
    int32_t left = to_value(Sample<In>::load(read) ^ in_mask);
    int32_t right = 0;
    if (InStereo) right = to_value(Sample<In>::load(read + kInBytes) ^ in_mask);
    if (InStereo && !OutStereo) left = (left + right) / 2;
    if (!InStereo && OutStereo) right = left;
    if (Volume) {
      left = wrap16(volume * left / 256);
      right = wrap16(volume * right / 256);
    }

    if (!Rate) {
      emit<Out, OutStereo>(out + i * kOutFrame,
                           static_cast<uint16_t>(left) ^ out_mask,
                           static_cast<uint16_t>(right) ^ out_mask);
      continue;
    }
    accumulator -= in_rate;
    if (accumulator >= 0) {
      const uint16_t mid_left =
          static_cast<uint16_t>((left + prev_left) / 2) ^ out_mask;
      const uint16_t mid_right =
          static_cast<uint16_t>((right + prev_right) / 2) ^ out_mask;
      do {
        emit<Out, OutStereo>(write, mid_left, mid_right);
        write += kOutFrame;
        accumulator -= in_rate;
      } while (accumulator >= 0);
    }
    prev_left = left;
    prev_right = right;
    emit<Out, OutStereo>(write, static_cast<uint16_t>(left) ^ out_mask,
                         static_cast<uint16_t>(right) ^ out_mask);
    write += kOutFrame;
    accumulator += out_rate;
  }

  if (Rate) {
    state.accumulator = accumulator;
    state.prev_left = static_cast<int16_t>(prev_left);
    state.prev_right = static_cast<int16_t>(prev_right);
    return static_cast<int32_t>(write - out);
  }
  if (frames > 0) {
    // Every frame became the previous one in turn; the last one stays.
    const uint8_t* last = in + (frames - 1) * kInFrame;
    int32_t left = to_value(Sample<In>::load(last) ^ in_mask);
    int32_t right = 0;
    if (InStereo) right = to_value(Sample<In>::load(last + kInBytes) ^ in_mask);
    if (InStereo && !OutStereo) left = (left + right) / 2;
    if (!InStereo && OutStereo) right = left;
    if (Volume) {
      left = wrap16(volume * left / 256);
      right = wrap16(volume * right / 256);
    }
    state.prev_left = static_cast<int16_t>(left);
    state.prev_right = static_cast<int16_t>(right);
  }
  return frames * kOutFrame;
}

// Only the coding and the signs change: sample i out is sample i in, with
// one mask for both sign flips. Equal codings with equal signs are a copy.
template <int In, int Out, bool Stereo>
int32_t convert_samples(const ConvSettings& settings, EngineState& state,
                        const uint8_t* in, int32_t count, uint8_t* out) {
  if (state.accumulator != 0)
    return convert_frames<In, Out, Stereo, Stereo, false, true>(
        settings, state, in, count, out);

  constexpr int32_t kInBytes = Sample<In>::kBytes;
  constexpr int32_t kOutBytes = Sample<Out>::kBytes;
  constexpr int32_t kChannels = Stereo ? 2 : 1;
  const uint16_t in_mask = sign_mask(settings, kInputSide);
  const uint16_t mask = in_mask ^ sign_mask(settings, kOutputSide);
  const int32_t frames = whole_frames(count, kInBytes * kChannels);
  const int32_t samples = frames * kChannels;

  if (In == Out && mask == 0) {
    std::memcpy(out, in, static_cast<size_t>(samples * kInBytes));
  } else {
    for (int32_t i = 0; i < samples; ++i)
      Sample<Out>::store(out + i * kOutBytes,
                         Sample<In>::load(in + i * kInBytes) ^ mask);
  }

  if (frames > 0) {
    const uint8_t* last = in + (frames - 1) * kChannels * kInBytes;
    state.prev_left = static_cast<int16_t>(
        to_value(Sample<In>::load(last) ^ in_mask));
    state.prev_right =
        Stereo ? static_cast<int16_t>(
                     to_value(Sample<In>::load(last + kInBytes) ^ in_mask))
               : 0;
  }
  return samples * kOutBytes;
}

// The choice, one fixed property at a time.

template <int In, int Out, bool InStereo, bool OutStereo, bool Volume>
ChunkConverter pick_rate(bool rate) {
  if (rate) return &convert_frames<In, Out, InStereo, OutStereo, Volume, true>;
  if (InStereo == OutStereo && !Volume)
    return &convert_samples<In, Out, InStereo>;
  return &convert_frames<In, Out, InStereo, OutStereo, Volume, false>;
}

template <int In, int Out, bool InStereo, bool OutStereo>
ChunkConverter pick_volume(bool volume, bool rate) {
  return volume ? pick_rate<In, Out, InStereo, OutStereo, true>(rate)
                : pick_rate<In, Out, InStereo, OutStereo, false>(rate);
}

template <int In, int Out>
ChunkConverter pick_channels(bool in_stereo, bool out_stereo, bool volume,
                             bool rate) {
  if (in_stereo)
    return out_stereo ? pick_volume<In, Out, true, true>(volume, rate)
                      : pick_volume<In, Out, true, false>(volume, rate);
  return out_stereo ? pick_volume<In, Out, false, true>(volume, rate)
                    : pick_volume<In, Out, false, false>(volume, rate);
}

// The reference reads any coding other than 8-bit and low-first as
// high-first; so do the converters.
template <int In>
ChunkConverter pick_output(SampleCoding out, bool in_stereo, bool out_stereo,
                           bool volume, bool rate) {
  if (out == kCoding8Bit)
    return pick_channels<In, kCoding8Bit>(in_stereo, out_stereo, volume, rate);
  if (out == kCoding16Low)
    return pick_channels<In, kCoding16Low>(in_stereo, out_stereo, volume,
                                           rate);
  return pick_channels<In, kCoding16High>(in_stereo, out_stereo, volume, rate);
}

}  // namespace

ChunkConverter select_chunk_converter(const ConvSettings& settings) {
  if (settings.rate[kInputSide] <= 0 || settings.rate[kOutputSide] <= 0)
    return &convert_chunk;
  const SampleCoding in = settings.coding[kInputSide];
  const SampleCoding out = settings.coding[kOutputSide];
  const bool in_stereo = settings.channels[kInputSide] == 2;
  const bool out_stereo = settings.channels[kOutputSide] == 2;
  const bool volume = settings.volume != kUnityVolume;
  const bool rate = settings.rate[kInputSide] != settings.rate[kOutputSide];
  if (in == kCoding8Bit)
    return pick_output<kCoding8Bit>(out, in_stereo, out_stereo, volume, rate);
  if (in == kCoding16Low)
    return pick_output<kCoding16Low>(out, in_stereo, out_stereo, volume, rate);
  return pick_output<kCoding16High>(out, in_stereo, out_stereo, volume, rate);
}

}  // namespace rpkt
