// A plain model of a run to an output wider than 16 bits, written from the
// contract in engine/wide_run.h and nothing else, for the engine fuzz
// targets to hold the wide runs' converters to, sample for sample and state
// for state.
//
// Frame by frame and step by step: each sample decoded on its own to the
// run's value (an integer of the run's width, or a double), the channels
// passed, averaged to one or one copied to each, the volume applied, then the
// rate accumulator's drop, emit or midpoints, as convert_chunk does at 16 bits.
// Unsigned inputs have the top bit of their integer form flipped; G.711 and
// float inputs have no sign to flip. Only whole input frames are converted.
//
// A NaN's payload is not modelled: same_output takes any NaN for another.
#ifndef RPKT_FUZZ_WIDE_MODEL_H_
#define RPKT_FUZZ_WIDE_MODEL_H_

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/settings.h"
#include "engine/chunk_converter.h"
#include "engine/engine_state.h"
#include "engine/g711.h"
#include "engine/wide_run.h"

namespace wide_model {

using rpkt::SampleCoding;

inline bool float_output(SampleCoding out) { return rpkt::is_float(out); }

// The run's width in bits for an integer output.
inline int width_of(SampleCoding out) {
  return out == rpkt::kCoding24Low || out == rpkt::kCoding24High ? 24 : 32;
}

inline bool big_endian(SampleCoding c) {
  return c == rpkt::kCoding16High || c == rpkt::kCoding24High ||
         c == rpkt::kCoding32High || c == rpkt::kCodingFloat32High ||
         c == rpkt::kCodingFloat64High;
}

inline uint64_t load(const uint8_t* at, int bytes, bool big) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | at[big ? i : bytes - 1 - i];
  return v;
}

// An integer sample as 32 bits, left-aligned, its sign flipped if unsigned.
inline int32_t integer_form(const uint8_t* at, SampleCoding c, bool flip) {
  if (c == rpkt::kCodingMuLaw)
    return static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<uint16_t>(rpkt::g711::mu_law(*at)))
        << 16);
  if (c == rpkt::kCodingALaw)
    return static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<uint16_t>(rpkt::g711::a_law(*at)))
        << 16);
  const int bytes = rpkt::sample_bytes(c);
  uint32_t v = static_cast<uint32_t>(load(at, bytes, big_endian(c)))
               << (32 - 8 * bytes);
  if (flip) v ^= 0x80000000u;
  return static_cast<int32_t>(v);
}

// A float or double sample's value.
inline double float_value(const uint8_t* at, SampleCoding c) {
  const bool single =
      c == rpkt::kCodingFloat32 || c == rpkt::kCodingFloat32High;
  const uint64_t bits = load(at, single ? 4 : 8, big_endian(c));
  if (single) {
    const uint32_t b = static_cast<uint32_t>(bits);
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
  }
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Wraps to `width` bits, two's complement.
inline int32_t wrap(int64_t v, int width) {
  const uint64_t mask = (uint64_t{1} << width) - 1;
  uint64_t u = static_cast<uint64_t>(v) & mask;
  if (u >> (width - 1)) u |= ~mask;
  return static_cast<int32_t>(static_cast<int64_t>(u));
}

// One sample at an integer run's width.
inline int32_t integer_sample(const uint8_t* at, SampleCoding c, bool flip,
                              int width) {
  if (!rpkt::is_float(c)) {
    // The top `width` bits: the 32-bit form divided, rounding down.
    const int64_t form = integer_form(at, c, flip);
    const int64_t step = int64_t{1} << (32 - width);
    return static_cast<int32_t>((form - (form % step + step) % step) / step);
  }
  const double value = float_value(at, c);
  if (std::isnan(value)) return 0;
  const double top = std::ldexp(1.0, width - 1);
  const double rounded = std::nearbyint(value * top);
  if (rounded >= top) return static_cast<int32_t>(top - 1);
  if (rounded < -top) return static_cast<int32_t>(-top);
  return static_cast<int32_t>(rounded);
}

inline double float_sample(const uint8_t* at, SampleCoding c, bool flip) {
  if (rpkt::is_float(c)) return float_value(at, c);
  return integer_form(at, c, flip) / 2147483648.0;
}

inline void store(uint8_t*& at, SampleCoding out, int32_t integer,
                  double real) {
  uint64_t bits = static_cast<uint32_t>(integer);
  const int bytes = rpkt::sample_bytes(out);
  if (bytes == 8 && float_output(out)) {
    std::memcpy(&bits, &real, sizeof bits);
  } else if (float_output(out)) {
    const float f = static_cast<float>(real);
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    bits = b;
  }
  const bool big = big_endian(out);
  for (int i = 0; i < bytes; ++i)
    at[big ? bytes - 1 - i : i] = static_cast<uint8_t>(bits >> 8 * i);
  at += bytes;
}

// The run of `s` (is_wide_run) on one chunk; returns the bytes written.
inline int32_t convert(const rpkt::ConvSettings& s, rpkt::EngineState& state,
                       const uint8_t* in, int32_t count, uint8_t* out) {
  const SampleCoding in_coding = s.coding[rpkt::kInputSide];
  const SampleCoding out_coding = s.coding[rpkt::kOutputSide];
  const bool flip = s.sign[rpkt::kInputSide] == rpkt::kUnsigned &&
                    !rpkt::is_float(in_coding) &&
                    in_coding != rpkt::kCodingMuLaw &&
                    in_coding != rpkt::kCodingALaw;
  const int ins = s.channels[rpkt::kInputSide];
  const int outs = s.channels[rpkt::kOutputSide];
  const bool real = float_output(out_coding);
  const int width = real ? 0 : width_of(out_coding);
  const int32_t sample = rpkt::sample_bytes(in_coding);
  const int32_t frame = sample * ins;
  uint8_t* write = out;

  // Integer values in i[], float values in f[], one a channel.
  auto emit = [&](const int32_t* i, const double* f) {
    for (int c = 0; c < outs; ++c) store(write, out_coding, i[c], f[c]);
  };
  for (int32_t at = 0; count - at >= frame; at += frame) {
    int32_t i[rpkt::kMaxChannels] = {};
    double f[rpkt::kMaxChannels] = {};
    for (int c = 0; c < ins; ++c) {
      const uint8_t* p = in + at + c * sample;
      if (real)
        f[c] = float_sample(p, in_coding, flip);
      else
        i[c] = integer_sample(p, in_coding, flip, width);
    }
    if (outs == 1 && ins > 1) {
      // The average: the exact sum, then the quotient toward zero.
      int64_t sum = 0;
      double real_sum = 0;
      for (int c = 0; c < ins; ++c) {
        sum += i[c];
        real_sum = c == 0 ? f[0] : real_sum + f[c];
      }
      i[0] = static_cast<int32_t>(sum / ins);
      f[0] = real_sum / ins;
    } else if (ins == 1) {
      for (int c = 1; c < outs; ++c) {
        i[c] = i[0];
        f[c] = f[0];
      }
    }
    if (s.volume != rpkt::kUnityVolume)
      for (int c = 0; c < outs; ++c) {
        if (real)
          f[c] = s.volume * f[c] / 256;
        else
          i[c] = wrap(static_cast<int64_t>(s.volume) * i[c] / 256, width);
      }
    if (state.accumulator >= 0) {
      state.accumulator -= s.rate[rpkt::kInputSide];
      if (state.accumulator >= 0) {
        int32_t mid_i[rpkt::kMaxChannels];
        double mid_f[rpkt::kMaxChannels];
        for (int c = 0; c < outs; ++c) {
          mid_i[c] = static_cast<int32_t>(
              (static_cast<int64_t>(i[c]) + state.prev[c]) / 2);
          mid_f[c] = (f[c] + state.prev_float[c]) / 2;
        }
        while (state.accumulator >= 0) {
          emit(mid_i, mid_f);
          state.accumulator -= s.rate[rpkt::kInputSide];
        }
      }
      for (int c = 0; c < outs; ++c) {
        if (real)
          state.prev_float[c] = f[c];
        else
          state.prev[c] = i[c];
      }
      emit(i, f);
    }
    state.accumulator += s.rate[rpkt::kOutputSide];
  }
  return static_cast<int32_t>(write - out);
}

// True when a converter's bytes are the model's: the same bytes, but for a
// float output, where two NaN samples are the same whatever their payload
// (which of two NaN operands a sum keeps is the compiler's choice).
inline bool same_output(const rpkt::ConvSettings& s,
                        const std::vector<uint8_t>& got,
                        const std::vector<uint8_t>& want) {
  if (got.size() != want.size()) return false;
  const SampleCoding out = s.coding[rpkt::kOutputSide];
  if (!float_output(out)) return got == want;
  const size_t bytes = static_cast<size_t>(rpkt::sample_bytes(out));
  for (size_t at = 0; at < got.size(); at += bytes) {
    if (std::memcmp(&got[at], &want[at], bytes) == 0) continue;
    if (!std::isnan(float_value(&got[at], out)) ||
        !std::isnan(float_value(&want[at], out)))
      return false;
  }
  return true;
}

inline int32_t run_model(const rpkt::ChunkConverter& run,
                         rpkt::EngineState& state, const uint8_t* in,
                         int32_t count, uint8_t* out) {
  return convert(run.settings, state, in, count, out);
}

// The model as a run's converter.
inline rpkt::ChunkConverter model_converter(const rpkt::ConvSettings& s) {
  return rpkt::make_converter(s, &run_model);
}

}  // namespace wide_model

#endif  // RPKT_FUZZ_WIDE_MODEL_H_
