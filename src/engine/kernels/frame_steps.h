// The steps the kernels are made of, as templates over what a run fixes:
// one sample's bytes in each 8- or 16-bit coding, the signed value of 16
// bits, one input frame as the rate step sees it (decoded, mixed or split,
// scaled), and one output frame stored. Each computes what the reference
// computes for the same step. Internal to the kernels.
#ifndef RPKT_ENGINE_KERNELS_FRAME_STEPS_H_
#define RPKT_ENGINE_KERNELS_FRAME_STEPS_H_

#include <cstdint>

#include "common/settings.h"
#include "engine/chunk_converter.h"

namespace rpkt {
namespace kernels {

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
  if constexpr (OutStereo) Sample<Out>::store(at + Sample<Out>::kBytes, right);
}

template <int Out, bool OutStereo>
inline void emit_value(uint8_t* at, int32_t left, int32_t right,
                       uint16_t mask) {
  emit<Out, OutStereo>(at, static_cast<uint16_t>(left) ^ mask,
                       static_cast<uint16_t>(right) ^ mask);
}

// One input frame decoded, mixed or split to the output channels and scaled:
// the frame as the rate step sees it. A mono pair keeps R at 0.
template <int In, bool InStereo, bool OutStereo, bool Volume>
inline void frame_values(const uint8_t* read, const ChunkConverter& run,
                         int32_t& left, int32_t& right) {
  left = to_value(Sample<In>::load(read) ^ run.in_mask);
  right = 0;
  if constexpr (InStereo)
    right = to_value(Sample<In>::load(read + Sample<In>::kBytes) ^ run.in_mask);
  if constexpr (InStereo && !OutStereo) left = (left + right) / 2;
  if constexpr (!InStereo && OutStereo) right = left;
  if constexpr (Volume) {
    left = wrap16(run.volume * left / 256);
    right = wrap16(run.volume * right / 256);
  }
}

// The last of `frames` input frames at `in`, as the rate step keeps it.
template <int In, bool InStereo, bool OutStereo, bool Volume>
inline void keep_last(const uint8_t* in, int32_t frames,
                      const ChunkConverter& run, EngineState& state) {
  if (frames <= 0) return;
  constexpr int32_t kInFrame = Sample<In>::kBytes * (InStereo ? 2 : 1);
  int32_t left;
  int32_t right;
  frame_values<In, InStereo, OutStereo, Volume>(in + (frames - 1) * kInFrame,
                                                run, left, right);
  state.prev_left = static_cast<int16_t>(left);
  state.prev_right = static_cast<int16_t>(right);
}

}  // namespace kernels
}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_FRAME_STEPS_H_
