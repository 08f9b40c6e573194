// The families of chunk converters that select_chunk_converter chooses
// from, one function per family and input coding. Each is compiled in a
// file of its own (equal_rates_*, rate_rise_*, rate_fall_*), from the
// templates of converter_parts.h, so that they build in parallel.
// Internal to the engine.
#ifndef RPKT_ENGINE_CONVERTERS_H_
#define RPKT_ENGINE_CONVERTERS_H_

#include "common/settings.h"
#include "engine/chunk_converter.h"

namespace rpkt {

// What a run's converter is chosen by, besides its input coding and rates.
struct ConverterShape {
  SampleCoding out;
  bool in_stereo;
  bool out_stereo;
  bool volume;
};

// In is the input coding: 8-bit, 16-bit low-first or high-first.
template <int In>
ChunkConverter::Fn equal_rate_converter(const ConverterShape& shape);
template <int In>
ChunkConverter::Fn rate_rise_converter(const ConverterShape& shape);
template <int In>
ChunkConverter::Fn rate_fall_converter(const ConverterShape& shape);

}  // namespace rpkt

#endif  // RPKT_ENGINE_CONVERTERS_H_
