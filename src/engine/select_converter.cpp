// Which converter a run gets:
//
//   input coding  rates            channels  volume  converter
//   any           'q', differ      any       any     the band-limited stage
//   any           a code of 0      any       any     convert_chunk
//   wide          any              any       any kernels/wide_narrowing.cpp,
//   then below 8 or 16 bits  equal            equal     256 convert_samples:
//   sample
//                                                    for sample, a memcpy when
//                                                    coding and sign match
//   8 or 16 bits  equal            equal     other   convert_samples, scaled
//   8 or 16 bits  equal            differ    any     convert_frames, mixed or
//                                                    split frame by frame
//   8 or 16 bits  rise, O <= 3 I   any       any     convert_rise
//   8 or 16 bits  fall             any       any     convert_fall
//   8 or 16 bits  other rises      any       any     convert_chunk
//
// Each converter exists for every pair of codings (kernels/) and is
// compiled in the file of its family and input coding, which CMake makes
// from kernels/kernel_instance.cpp.in. At equal rates an accumulator other
// than 0, which no run leaves, is handed to convert_chunk.
#include "engine/select_converter.h"

#include "engine/band_limited.h"
#include "engine/kernels/kernel_families.h"
#include "engine/kernels/wide_narrowing.h"

namespace rpkt {
namespace {

// The rise is made for an output rate up to three times the input rate
// (at most three output frames an input frame); every pair of the six rate
// codes is within that.
bool rise_fits(RateCode in_rate, RateCode out_rate) {
  return out_rate <= 3 * in_rate;
}

template <SampleCoding In>
ChunkConverter::Fn pick_family(const kernels::ConverterShape& shape,
                               RateCode in_rate, RateCode out_rate) {
  using kernels::Family;
  using kernels::kernel_for;
  if (in_rate == out_rate) return kernel_for<Family::kEqualRates, In>(shape);
  if (out_rate < in_rate) return kernel_for<Family::kRateFall, In>(shape);
  if (rise_fits(in_rate, out_rate))
    return kernel_for<Family::kRateRise, In>(shape);
  return &run_reference;
}

ChunkConverter::Fn pick_function(const ConvSettings& settings) {
  const RateCode in_rate = settings.rate[kInputSide];
  const RateCode out_rate = settings.rate[kOutputSide];
  const kernels::ConverterShape shape{
      settings.coding[kOutputSide], settings.channels[kInputSide] == 2,
      settings.channels[kOutputSide] == 2, settings.volume != kUnityVolume};
  const SampleCoding in = settings.coding[kInputSide];
  if (in == kCoding8Bit)
    return pick_family<kCoding8Bit>(shape, in_rate, out_rate);
  if (in == kCoding16Low)
    return pick_family<kCoding16Low>(shape, in_rate, out_rate);
  return pick_family<kCoding16High>(shape, in_rate, out_rate);
}

}  // namespace

ChunkConverter select_chunk_converter(const ConvSettings& settings) {
  if (runs_band_limited(settings)) {
    ChunkConverter run = make_converter(settings, &convert_band_limited);
    run.flush = &flush_band_limited;
    return run;
  }
  if (settings.rate[kInputSide] <= 0 || settings.rate[kOutputSide] <= 0)
    return reference_converter(settings);
  if (is_wide(settings.coding[kInputSide]))
    return select_wide_converter(settings);
  return make_converter(settings, pick_function(settings));
}

bool converter_is_identity(const ConvSettings& settings) {
  return settings.coding[kInputSide] == settings.coding[kOutputSide] &&
         settings.sign[kInputSide] == settings.sign[kOutputSide] &&
         settings.channels[kInputSide] == settings.channels[kOutputSide] &&
         settings.rate[kInputSide] == settings.rate[kOutputSide] &&
         settings.rate[kInputSide] > 0 && settings.volume == kUnityVolume;
}

}  // namespace rpkt
