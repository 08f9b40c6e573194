// kernel_for: a family's kernel for one input coding, chosen one fixed
// property at a time: the output coding (any coding but 8-bit and
// low-first is read as high-first, as the reference does), the channel
// pair and the volume. Only the files made from kernel_instance.cpp.in
// include this. Internal to the engine.
#ifndef RPKT_ENGINE_KERNELS_KERNEL_DISPATCH_H_
#define RPKT_ENGINE_KERNELS_KERNEL_DISPATCH_H_

#include "common/settings.h"
#include "engine/chunk_converter.h"
#include "engine/kernels/equal_rates.h"
#include "engine/kernels/kernel_families.h"
#include "engine/kernels/rate_fall.h"
#include "engine/kernels/rate_rise.h"

namespace rpkt {
namespace kernels {

template <Family F, SampleCoding In, SampleCoding Out, bool InStereo,
          bool OutStereo, bool Volume>
ChunkConverter::Fn kernel() {
  if constexpr (F == Family::kRateRise)
    return &convert_rise<In, Out, InStereo, OutStereo, Volume>;
  else if constexpr (F == Family::kRateFall)
    return &convert_fall<In, InStereo>;
  else if constexpr (InStereo == OutStereo)
    return &convert_samples<In, Out, InStereo, Volume>;
  else
    return &convert_frames<In, Out, InStereo, OutStereo, Volume>;
}

template <Family F, SampleCoding In, SampleCoding Out, bool InStereo,
          bool OutStereo>
ChunkConverter::Fn by_volume(bool volume) {
  return volume ? kernel<F, In, Out, InStereo, OutStereo, true>()
                : kernel<F, In, Out, InStereo, OutStereo, false>();
}

template <Family F, SampleCoding In, SampleCoding Out>
ChunkConverter::Fn by_channels(const ConverterShape& s) {
  if (s.in_stereo)
    return s.out_stereo ? by_volume<F, In, Out, true, true>(s.volume)
                        : by_volume<F, In, Out, true, false>(s.volume);
  return s.out_stereo ? by_volume<F, In, Out, false, true>(s.volume)
                      : by_volume<F, In, Out, false, false>(s.volume);
}

template <Family F, SampleCoding In>
ChunkConverter::Fn kernel_for(const ConverterShape& shape) {
  if (shape.out == kCoding8Bit) return by_channels<F, In, kCoding8Bit>(shape);
  if (shape.out == kCoding16Low) return by_channels<F, In, kCoding16Low>(shape);
  return by_channels<F, In, kCoding16High>(shape);
}

}  // namespace kernels
}  // namespace rpkt

#endif  // RPKT_ENGINE_KERNELS_KERNEL_DISPATCH_H_
