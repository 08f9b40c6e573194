// The channel step of every converter, at any width: one input frame's
// values (working values of 16 bits, values at a wide run's width, or
// doubles for a float run) to the output's channels.
//
// Equal counts pass. N channels to one give their average: the exact sum
// (64 bits, no wrap) divided by N and truncated toward zero, or in double
// for a float run, summed in channel order. One channel to N is copied to
// each. The format resolution gives no other pair; any other takes the
// first input channel into every output channel.
#ifndef RPKT_ENGINE_CHANNEL_STEP_H_
#define RPKT_ENGINE_CHANNEL_STEP_H_

#include <cstdint>
#include <type_traits>

namespace rpkt {

template <typename Value>
inline Value average(const Value* values, int32_t count) {
  if constexpr (std::is_floating_point_v<Value>) {
    if (count == 2) return (values[0] + values[1]) / 2;
    Value sum = values[0];
    for (int32_t c = 1; c < count; ++c) sum += values[c];
    return sum / count;
  } else {
    int64_t sum = 0;
    for (int32_t c = 0; c < count; ++c) sum += values[c];
    return static_cast<Value>(sum / count);
  }
}

// `in` (`in_count` values) to `out` (`out_count`); `out` may be `in`.
template <typename Value>
inline void to_output_channels(Value* out, int32_t out_count, const Value* in,
                               int32_t in_count) {
  if (in_count == out_count) {
    for (int32_t c = 0; c < out_count; ++c) out[c] = in[c];
  } else if (out_count == 1) {
    out[0] = average(in, in_count);
  } else {
    const Value first = in[0];
    for (int32_t c = 0; c < out_count; ++c) out[c] = first;
  }
}

// The rate step's midpoint of a value and the previous frame's: their sum
// halved, truncated toward zero.
template <typename Value>
inline Value midpoint(Value a, Value b) {
  if constexpr (std::is_floating_point_v<Value>)
    return (a + b) / 2;
  else
    return static_cast<Value>((static_cast<int64_t>(a) + b) / 2);
}

}  // namespace rpkt

#endif  // RPKT_ENGINE_CHANNEL_STEP_H_
