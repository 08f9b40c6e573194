// The parts the chunk converters are made of, and the converters
// themselves, as templates over what a run fixes: the two codings, the
// channel pair and whether the volume step applies; with the definitions of
// the families of converters.h. Only the converter files include this, each
// to instantiate one family for one input coding. Internal to the engine.
#ifndef RPKT_ENGINE_CONVERTER_PARTS_H_
#define RPKT_ENGINE_CONVERTER_PARTS_H_

#include <cstdint>
#include <cstring>

#include "common/settings.h"
#include "engine/chunk_converter.h"
#include "engine/converters.h"
#include "engine/kernels/sse2_loops.h"
#include "engine/reference.h"

namespace rpkt {

namespace parts {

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

// The signed value of 16 bits, without a branch: with the top bit flipped,
// the bits count up from -32768, so taking 32768 off gives the value.
inline int32_t to_value(uint16_t bits) {
  return static_cast<int32_t>(bits ^ 0x8000u) - 0x8000;
}

// The low 16 bits of a 32-bit value, as a signed value: volume wraps.
inline int32_t wrap16(int32_t value) {
  return to_value(static_cast<uint16_t>(value));
}

inline int32_t whole_frames(int32_t count, int32_t frame_bytes) {
  return count > 0 ? count / frame_bytes : 0;
}

template <int Out, bool OutStereo>
inline void emit(uint8_t* at, uint16_t left, uint16_t right) {
  Sample<Out>::store(at, left);
  if (OutStereo) Sample<Out>::store(at + Sample<Out>::kBytes, right);
}

// One input frame decoded, mixed or split to the output channels and scaled:
// the frame as the rate step sees it. A mono pair keeps R at 0.
template <int In, bool InStereo, bool OutStereo, bool Volume>
inline void frame_values(const uint8_t* read, const ChunkConverter& run,
                         int32_t& left, int32_t& right) {
  left = to_value(Sample<In>::load(read) ^ run.in_mask);
  right = 0;
  if (InStereo)
    right = to_value(Sample<In>::load(read + Sample<In>::kBytes) ^ run.in_mask);
  if (InStereo && !OutStereo) left = (left + right) / 2;
  if (!InStereo && OutStereo) right = left;
  if (Volume) {
    left = wrap16(run.volume * left / 256);
    right = wrap16(run.volume * right / 256);
  }
}

// Frame by frame at equal rates, or dropping frames for a rate fall (where
// no midpoint can occur, as the accumulator stays below O <= I). At equal
// rates every frame is emitted once from an accumulator of 0, which it
// never leaves: output frame i is input frame i. An accumulator elsewhere
// (never, in a run) is left to the reference.
template <int In, int Out, bool InStereo, bool OutStereo, bool Volume,
          bool Fall>
int32_t convert_frames(const ChunkConverter& run, EngineState& state,
                       const uint8_t* in, int32_t count, uint8_t* out) {
  if (!Fall && state.accumulator != 0)
    return convert_chunk(run.settings, state, in, count, out);

  constexpr int32_t kInFrame = Sample<In>::kBytes * (InStereo ? 2 : 1);
  constexpr int32_t kOutFrame = Sample<Out>::kBytes * (OutStereo ? 2 : 1);
  const int32_t frames = whole_frames(count, kInFrame);

  int32_t accumulator = state.accumulator;
  int32_t prev_left = state.prev_left;
  int32_t prev_right = state.prev_right;
  uint8_t* write = out;

  int32_t i = 0;
  if (!Fall && InStereo && !OutStereo)
    i = vectors::mix_frames<In, Out, Volume>(in, out, frames, run.in_mask,
                                             run.out_mask, run.volume);
  if (!Fall && !InStereo && OutStereo)
    i = vectors::split_frames<In, Out, Volume>(in, out, frames, run.in_mask,
                                               run.out_mask, run.volume);
  for (; i < frames; ++i) {
    // A frame the accumulator drops changes nothing but the accumulator.
    if (Fall && accumulator < 0) {
      accumulator += run.out_rate;
      continue;
    }
    int32_t left;
    int32_t right;
    frame_values<In, InStereo, OutStereo, Volume>(in + i * kInFrame, run, left,
                                                  right);
    if (!Fall) {
      emit<Out, OutStereo>(out + i * kOutFrame,
                           static_cast<uint16_t>(left) ^ run.out_mask,
                           static_cast<uint16_t>(right) ^ run.out_mask);
      continue;
    }
    prev_left = left;
    prev_right = right;
    emit<Out, OutStereo>(write, static_cast<uint16_t>(left) ^ run.out_mask,
                         static_cast<uint16_t>(right) ^ run.out_mask);
    write += kOutFrame;
    accumulator += run.out_rate - run.in_rate;
  }

  if (Fall) {
    state.accumulator = accumulator;
    state.prev_left = static_cast<int16_t>(prev_left);
    state.prev_right = static_cast<int16_t>(prev_right);
    return static_cast<int32_t>(write - out);
  }
  if (frames > 0) {
    // Every frame became the previous one in turn; the last one stays.
    int32_t left;
    int32_t right;
    frame_values<In, InStereo, OutStereo, Volume>(in + (frames - 1) * kInFrame,
                                                  run, left, right);
    state.prev_left = static_cast<int16_t>(left);
    state.prev_right = static_cast<int16_t>(right);
  }
  return frames * kOutFrame;
}

// floor(x / divisor) by one multiplication: exact for x below 2^21 and a
// divisor below 2^13.
struct Reciprocal {
  static constexpr int kShift = 34;
  uint64_t factor;
  explicit Reciprocal(int32_t divisor)
      : factor(((uint64_t{1} << kShift) + static_cast<uint64_t>(divisor) - 1) /
               static_cast<uint64_t>(divisor)) {}
  int32_t divide(int32_t x) const {
    return static_cast<int32_t>((static_cast<uint64_t>(x) * factor) >> kShift);
  }
};

template <int Out, bool OutStereo>
inline void emit_value(uint8_t* at, int32_t left, int32_t right,
                       uint16_t mask) {
  emit<Out, OutStereo>(at, static_cast<uint16_t>(left) ^ mask,
                       static_cast<uint16_t>(right) ^ mask);
}

// Each frame of a block after Mids copies of its midpoint, from the encoded
// frames and midpoints.
template <int32_t kOutFrame, int Mids>
void build_units(const uint8_t* framed, const uint8_t* mids, int32_t n,
                 uint8_t* units) {
  for (int32_t j = 0; j < n; ++j) {
    uint8_t* unit = units + j * (Mids + 1) * kOutFrame;
    for (int32_t copy = 0; copy < Mids; ++copy)
      std::memcpy(unit + copy * kOutFrame, mids + j * kOutFrame, kOutFrame);
    std::memcpy(unit + Mids * kOutFrame, framed + j * kOutFrame, kOutFrame);
  }
}

// A rate rise: the output rate O above the input rate I, and at most three
// times it. Once the accumulator a is not negative it never is again, since
// each frame leaves it in [O - I, O); so every frame is emitted, after
// floor(a / I) midpoints with the frame before it. From the second frame of
// the stream on, that count is F = floor(O / I) - 1 or F + 1. A frame with
// F midpoints raises a by O - (F + 1) * I, so the frames until the next one
// with F + 1 are counted with one division, and their output (each frame
// with its F midpoints, laid out beforehand a block at a time in loops
// without decisions) is copied as one run.
template <int In, int Out, bool InStereo, bool OutStereo, bool Volume>
int32_t convert_rise(const ChunkConverter& run, EngineState& state,
                     const uint8_t* in, int32_t count, uint8_t* out) {
  constexpr int32_t kBlock = 256;
  constexpr int32_t kInFrame = Sample<In>::kBytes * (InStereo ? 2 : 1);
  constexpr int32_t kOutFrame = Sample<Out>::kBytes * (OutStereo ? 2 : 1);
  const int32_t frames = whole_frames(count, kInFrame);
  const int32_t fewer = run.out_rate / run.in_rate - 1;
  const int32_t one_more_from = (fewer + 1) * run.in_rate;
  const int32_t step = run.out_rate - one_more_from;
  const Reciprocal per_step(step > 0 ? step : 1);
  const int32_t unit = (fewer + 1) * kOutFrame;

  int32_t accumulator = state.accumulator;
  int32_t i = 0;
  // Frames dropped by a negative accumulator: none from the start of a run.
  for (; i < frames && accumulator < 0; ++i) accumulator += run.out_rate;

  uint8_t* write = out;
  int16_t left[kBlock + 1];  // [0] is the frame before the block
  int16_t right[kBlock + 1];
  uint8_t framed[kBlock * kOutFrame];
  uint8_t mids[kBlock * kOutFrame];
  uint8_t spread[kBlock * 3 * kOutFrame];
  left[0] = state.prev_left;
  right[0] = state.prev_right;

  while (i < frames) {
    const int32_t n = frames - i < kBlock ? frames - i : kBlock;
    const uint8_t* read = in + i * kInFrame;
    for (int32_t j = 0; j < n; ++j) {
      int32_t l;
      int32_t r;
      frame_values<In, InStereo, OutStereo, Volume>(read + j * kInFrame, run, l,
                                                    r);
      left[j + 1] = static_cast<int16_t>(l);
      right[j + 1] = static_cast<int16_t>(r);
    }
    for (int32_t j = 0; j < n; ++j)
      emit_value<Out, OutStereo>(framed + j * kOutFrame, left[j + 1],
                                 right[j + 1], run.out_mask);
    // With no midpoint in the common case, they are made when they occur.
    if (fewer > 0)
      for (int32_t j = 0; j < n; ++j)
        emit_value<Out, OutStereo>(mids + j * kOutFrame,
                                   (left[j + 1] + left[j]) / 2,
                                   (right[j + 1] + right[j]) / 2, run.out_mask);
    const uint8_t* units = framed;
    if (fewer == 1) {
      build_units<kOutFrame, 1>(framed, mids, n, spread);
      units = spread;
    } else if (fewer == 2) {
      build_units<kOutFrame, 2>(framed, mids, n, spread);
      units = spread;
    }

    int32_t j = 0;
    if (accumulator < run.out_rate - run.in_rate) {
      // The first frame of the stream: as many midpoints as a allows.
      for (accumulator -= run.in_rate; accumulator >= 0;
           accumulator -= run.in_rate) {
        emit_value<Out, OutStereo>(write, (left[1] + left[0]) / 2,
                                   (right[1] + right[0]) / 2, run.out_mask);
        write += kOutFrame;
      }
      std::memcpy(write, framed, kOutFrame);
      write += kOutFrame;
      accumulator += run.out_rate;
      j = 1;
    }
    if (step == 0) {
      // O is a multiple of I: every frame has the same midpoints.
      std::memcpy(write, units + j * unit, static_cast<size_t>((n - j) * unit));
      write += (n - j) * unit;
      j = n;
    }
    while (j < n) {
      if (accumulator >= one_more_from) {
        emit_value<Out, OutStereo>(write, (left[j + 1] + left[j]) / 2,
                                   (right[j + 1] + right[j]) / 2, run.out_mask);
        write += kOutFrame;
        std::memcpy(write, units + j * unit, static_cast<size_t>(unit));
        write += unit;
        accumulator += step - run.in_rate;
        ++j;
        continue;
      }
      int32_t plain = per_step.divide(one_more_from - accumulator + step - 1);
      if (plain > n - j) plain = n - j;
      std::memcpy(write, units + j * unit, static_cast<size_t>(plain * unit));
      write += plain * unit;
      accumulator += plain * step;
      j += plain;
    }
    left[0] = left[n];
    right[0] = right[n];
    i += n;
  }

  state.accumulator = accumulator;
  state.prev_left = static_cast<int16_t>(left[0]);
  state.prev_right = static_cast<int16_t>(right[0]);
  return static_cast<int32_t>(write - out);
}

// Equal rates and channels: sample i out is sample i in, through the sign
// masks and the volume, in one loop without decisions that the compiler
// turns into vector code. Equal codings and signs at unit volume are a
// copy.
template <int In, int Out, bool Stereo, bool Volume>
int32_t convert_samples(const ChunkConverter& run, EngineState& state,
                        const uint8_t* in, int32_t count, uint8_t* out) {
  if (state.accumulator != 0)
    return convert_chunk(run.settings, state, in, count, out);

  constexpr int32_t kInBytes = Sample<In>::kBytes;
  constexpr int32_t kOutBytes = Sample<Out>::kBytes;
  constexpr int32_t kChannels = Stereo ? 2 : 1;
  const uint16_t in_mask = run.in_mask;
  const uint16_t out_mask = run.out_mask;
  const uint16_t mask = in_mask ^ out_mask;
  const int32_t volume = run.volume;
  const int32_t frames = whole_frames(count, kInBytes * kChannels);
  const int32_t samples = frames * kChannels;

  if (Volume) {
    for (int32_t i = vectors::scale_samples<In, Out>(in, out, samples, in_mask,
                                                     out_mask, volume);
         i < samples; ++i) {
      const int32_t value =
          to_value(Sample<In>::load(in + i * kInBytes) ^ in_mask);
      Sample<Out>::store(
          out + i * kOutBytes,
          static_cast<uint16_t>(volume * value / 256) ^ out_mask);
    }
  } else if (In == Out && mask == 0) {
    std::memcpy(out, in, static_cast<size_t>(samples * kInBytes));
  } else {
    // The compiler's own vector code is the faster one for the other
    // outputs (measured with the engine benchmark).
    const int32_t done = Out == kCoding16Low ? vectors::recode_samples<In, Out>(
                                                   in, out, samples, mask)
                                             : 0;
    for (int32_t i = done; i < samples; ++i)
      Sample<Out>::store(out + i * kOutBytes,
                         Sample<In>::load(in + i * kInBytes) ^ mask);
  }

  if (frames > 0) {
    // The last frame, as the rate step would have kept it.
    int32_t left;
    int32_t right;
    frame_values<In, Stereo, Stereo, Volume>(
        in + (frames - 1) * kChannels * kInBytes, run, left, right);
    state.prev_left = static_cast<int16_t>(left);
    state.prev_right = static_cast<int16_t>(right);
  }
  return samples * kOutBytes;
}

}  // namespace parts

// The choice, one fixed property at a time: the output coding (any coding
// but 8-bit and low-first is read as high-first, as the reference does),
// the channel pair and the volume. A family names its converter for each
// combination.

struct EqualRates {
  template <int In, int Out, bool InStereo, bool OutStereo, bool Volume>
  static ChunkConverter::Fn get() {
    if constexpr (InStereo == OutStereo)
      return &parts::convert_samples<In, Out, InStereo, Volume>;
    else
      return &parts::convert_frames<In, Out, InStereo, OutStereo, Volume,
                                    false>;
  }
};

struct RateRise {
  template <int In, int Out, bool InStereo, bool OutStereo, bool Volume>
  static ChunkConverter::Fn get() {
    return &parts::convert_rise<In, Out, InStereo, OutStereo, Volume>;
  }
};

struct RateFall {
  template <int In, int Out, bool InStereo, bool OutStereo, bool Volume>
  static ChunkConverter::Fn get() {
    return &parts::convert_frames<In, Out, InStereo, OutStereo, Volume, true>;
  }
};

template <class Family, int In, int Out, bool InStereo, bool OutStereo>
ChunkConverter::Fn by_volume(bool volume) {
  return volume ? Family::template get<In, Out, InStereo, OutStereo, true>()
                : Family::template get<In, Out, InStereo, OutStereo, false>();
}

template <class Family, int In, int Out>
ChunkConverter::Fn by_channels(const ConverterShape& s) {
  if (s.in_stereo)
    return s.out_stereo ? by_volume<Family, In, Out, true, true>(s.volume)
                        : by_volume<Family, In, Out, true, false>(s.volume);
  return s.out_stereo ? by_volume<Family, In, Out, false, true>(s.volume)
                      : by_volume<Family, In, Out, false, false>(s.volume);
}

template <class Family, int In>
ChunkConverter::Fn by_output(const ConverterShape& s) {
  if (s.out == kCoding8Bit) return by_channels<Family, In, kCoding8Bit>(s);
  if (s.out == kCoding16Low) return by_channels<Family, In, kCoding16Low>(s);
  return by_channels<Family, In, kCoding16High>(s);
}

template <int In>
ChunkConverter::Fn equal_rate_converter(const ConverterShape& shape) {
  return by_output<EqualRates, In>(shape);
}

template <int In>
ChunkConverter::Fn rate_rise_converter(const ConverterShape& shape) {
  return by_output<RateRise, In>(shape);
}

template <int In>
ChunkConverter::Fn rate_fall_converter(const ConverterShape& shape) {
  return by_output<RateFall, In>(shape);
}

}  // namespace rpkt

#endif  // RPKT_ENGINE_CONVERTER_PARTS_H_
