// The kernels for runs whose rates are equal: every input frame is emitted
// once, from an accumulator of 0 that it never leaves, so output frame i is
// input frame i. An accumulator elsewhere (never, in a run) is left to the
// reference. Internal to the kernels.
#ifndef RPKT_ENGINE_KERNELS_EQUAL_RATES_H_
#define RPKT_ENGINE_KERNELS_EQUAL_RATES_H_

#include <cstdint>
#include <cstring>

#include "common/settings.h"
#include "engine/chunk_converter.h"
#include "engine/kernels/frame_steps.h"
#include "engine/kernels/sse2_loops.h"
#include "engine/reference.h"

namespace rpkt {
namespace kernels {

// The samples of one coding with their top bits flipped: byte for byte,
// which the compiler puts on vectors 16 bytes at a time.
template <SampleCoding Coding>
void flip_top_bits(const uint8_t* in, int32_t samples, uint8_t* out) {
  constexpr int32_t kBytes = SampleLayout<Coding>::kBytes;
  constexpr int32_t kTop = SampleLayout<Coding>::kHighFirst ? 0 : kBytes - 1;
  for (int32_t i = 0; i < samples; ++i)
    for (int32_t b = 0; b < kBytes; ++b)
      out[i * kBytes + b] =
          static_cast<uint8_t>(in[i * kBytes + b] ^ (b == kTop ? 0x80 : 0));
}

// Each 16-bit sample with its two bytes swapped (low byte first to high
// byte first, or back, the signs alike), in a loop the compiler puts on
// vectors with nothing else in it.
inline void swap_byte_pairs(const uint8_t* in, int32_t samples, uint8_t* out) {
  for (int32_t i = 0; i < samples; ++i) {
    uint16_t bits;
    std::memcpy(&bits, in + 2 * i, 2);
    bits = static_cast<uint16_t>(bits >> 8 | bits << 8);
    std::memcpy(out + 2 * i, &bits, 2);
  }
}

// Equal channels: sample i out is sample i in, through the sign masks and
// the volume, in one loop without decisions that the compiler turns into
// vector code. Equal codings at unit volume are a copy, with the top bits
// flipped where the signs differ.
template <SampleCoding In, SampleCoding Out, bool Stereo, bool Volume>
int32_t convert_samples(const ChunkConverter& run, EngineState& state,
                        const uint8_t* in, int32_t count, uint8_t* out) {
  if (state.accumulator != 0)
    return convert_chunk(run.settings, state, in, count, out);

  constexpr int32_t kInBytes = SampleLayout<In>::kBytes;
  constexpr int32_t kOutBytes = SampleLayout<Out>::kBytes;
  constexpr int32_t kChannels = Stereo ? 2 : 1;
  const int32_t frames = whole_frames(count, kInBytes * kChannels);
  const int32_t samples = frames * kChannels;

  const uint16_t mask = run.in_mask ^ run.out_mask;
  int32_t i = 0;
  if (!Volume && In == Out && mask == 0) {
    std::memcpy(out, in, static_cast<size_t>(samples * kInBytes));
    i = samples;
  } else if (!Volume && In == Out) {
    flip_top_bits<In>(in, samples, out);
    i = samples;
  } else if (!Volume && kInBytes == 2 && kOutBytes == 2 && mask == 0) {
    // A byte swap alone: 1.1 to 1.2 times the instructions in the loops
    // below, which flip the signs too.
    swap_byte_pairs(in, samples, out);
    i = samples;
  } else if constexpr (Volume || Out == kCoding16Low) {
    // The compiler's own vector code is the faster one for the other
    // outputs without the volume (measured with the engine benchmark).
    i = vectors::map_samples<In, Out, Volume>(in, out, samples, run.in_mask,
                                              run.out_mask, run.volume);
  }
  for (; i < samples; ++i) {
    const uint16_t bits = SampleLayout<In>::load16(in + i * kInBytes);
    if constexpr (Volume) {
      const int32_t value = wrap16(bits ^ run.in_mask);
      SampleLayout<Out>::store(
          out + i * kOutBytes,
          static_cast<uint16_t>(run.volume * value / 256) ^ run.out_mask);
    } else {
      SampleLayout<Out>::store(out + i * kOutBytes, bits ^ mask);
    }
  }
  keep_last<In, Stereo, Stereo, Volume>(in, frames, run, state);
  return samples * kOutBytes;
}

// Channels that differ: stereo mixed to mono or mono split to stereo, frame
// by frame, eight frames at a time in SSE2 where there is SSE2.
template <SampleCoding In, SampleCoding Out, bool InStereo, bool OutStereo,
          bool Volume>
int32_t convert_frames(const ChunkConverter& run, EngineState& state,
                       const uint8_t* in, int32_t count, uint8_t* out) {
  static_assert(InStereo != OutStereo, "convert_samples takes equal channels");
  if (state.accumulator != 0)
    return convert_chunk(run.settings, state, in, count, out);

  constexpr int32_t kInFrame = frame_bytes(In, InStereo ? 2 : 1);
  constexpr int32_t kOutFrame = frame_bytes(Out, OutStereo ? 2 : 1);
  const int32_t frames = whole_frames(count, kInFrame);
  int32_t i;
  if constexpr (InStereo)
    i = vectors::mix_frames<In, Out, Volume>(in, out, frames, run.in_mask,
                                             run.out_mask, run.volume);
  else
    i = vectors::split_frames<In, Out, Volume>(in, out, frames, run.in_mask,
                                               run.out_mask, run.volume);
  for (; i < frames; ++i) {
    int32_t left;
    int32_t right;
    frame_values<In, InStereo, OutStereo, Volume>(in + i * kInFrame, run, left,
                                                  right);
    emit_value<Out, OutStereo>(out + i * kOutFrame, left, right, run.out_mask);
  }
  keep_last<In, InStereo, OutStereo, Volume>(in, frames, run, state);
  return frames * kOutFrame;
}

}  // namespace kernels
}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_EQUAL_RATES_H_
