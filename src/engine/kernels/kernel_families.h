// The families of kernels that select_chunk_converter chooses from, and
// what a kernel is chosen by within its family. kernel_for is defined in
// kernel_dispatch.h and compiled once for each family and input coding, in
// files that CMake makes from kernel_instance.cpp.in, so that they build in
// parallel. Internal to the engine.
#ifndef RPKT_ENGINE_KERNELS_KERNEL_FAMILIES_H_
#define RPKT_ENGINE_KERNELS_KERNEL_FAMILIES_H_

#include "common/settings.h"
#include "engine/chunk_converter.h"

namespace rpkt {
namespace kernels {

enum class Family {
  kEqualRates,  // equal_rates.h
  kRateRise,    // rate_rise.h
  kRateFall,    // rate_fall.h
};

// What a run's kernel is chosen by, besides its family and input coding.
struct ConverterShape {
  SampleCoding out;
  bool in_stereo;
  bool out_stereo;
  bool volume;
};

// In is the input coding: 8-bit, 16-bit low-first or high-first.
template <Family F, SampleCoding In>
ChunkConverter::Fn kernel_for(const ConverterShape& shape);

}  // namespace kernels
}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_KERNEL_FAMILIES_H_
