// Which converter a run gets:
//
// Every converter takes the channel counts as values, 1 to 8 on either
// side, but the kernels of the 8- and 16-bit runs, which are made for one
// and two: they are the specialised cases of the reference's steps.
//
// clang-format off
//   input coding  rates          channels  volume  converter
//   any           'q', differ    any       any     the band-limited stage
//   any           a rate of 0    any       any     convert_chunk
//   any, to an output wider than 16 bits           the run at its width,
//                                                  engine/wide_run.h
//   wide          any            any       any     the narrowing of
//                                                  kernels/wide_narrowing.cpp,
//                                                  then one of those below
//   8 or 16 bits  any            past 2    any     convert_chunk
//   8 or 16 bits  equal          equal     256     convert_samples: sample
//                                                  for sample, a memcpy when
//                                                  coding and sign match
//   8 or 16 bits  equal          equal     other   convert_samples, scaled
//   8 or 16 bits  equal          1 and 2   any     convert_frames, mixed or
//                                                  split frame by frame
//   8 or 16 bits  rise, O <= 3 I any       any     convert_rise
//   8 or 16 bits  fall           any       any     convert_fall, then
//                                                  convert_samples or
//                                                  convert_frames
//   8 or 16 bits  other rises    any       any     convert_chunk
// clang-format on
//
// Each kernel exists for every pair of codings (kernels/) and is compiled
// in the file of its family and input coding, which CMake makes from
// kernels/kernel_instance.cpp.in. The rises and falls follow the rates'
// course (kernels/rate_pattern.h). At equal rates an accumulator other
// than 0, and in a rise or a fall one off the course, which no run leaves
// after its first frame, are handed to convert_chunk.
#include "engine/select_converter.h"

#include "engine/band_limited.h"
#include "engine/kernels/kernel_families.h"
#include "engine/kernels/rate_pattern.h"
#include "engine/kernels/wide_narrowing.h"
#include "engine/wide_run.h"

namespace rpkt {
namespace {

// The rise is made for an output rate up to three times the input rate
// (at most three output frames an input frame); every pair of the six rate
// codes is within that.
bool rise_fits(RateCode in_rate, RateCode out_rate) {
  return out_rate <= 3 * in_rate;
}

// Family F's kernel for the run's input coding and shape.
template <kernels::Family F>
ChunkConverter::Fn kernel_of(const ConvSettings& settings) {
  const kernels::ConverterShape shape{
      settings.coding[kOutputSide], settings.channels[kInputSide] == 2,
      settings.channels[kOutputSide] == 2, settings.volume != kUnityVolume};
  const SampleCoding in = settings.coding[kInputSide];
  if (in == kCoding8Bit) return kernels::kernel_for<F, kCoding8Bit>(shape);
  if (in == kCoding16Low) return kernels::kernel_for<F, kCoding16Low>(shape);
  return kernels::kernel_for<F, kCoding16High>(shape);
}

// For 8- or 16-bit input; rates that are not two of the six, and channel
// counts past two, go to the reference.
ChunkConverter kernel_converter(const ConvSettings& settings) {
  using kernels::Family;
  if (settings.channels[kInputSide] > 2 || settings.channels[kOutputSide] > 2)
    return reference_converter(settings);
  const RateCode in_rate = settings.rate[kInputSide];
  const RateCode out_rate = settings.rate[kOutputSide];
  if (in_rate == out_rate)
    return make_converter(settings, kernel_of<Family::kEqualRates>(settings));
  // A rise and a fall look their steps up in the rates' course.
  if (rate_pattern(in_rate, out_rate).period == 0)
    return reference_converter(settings);
  if (out_rate < in_rate) {
    ChunkConverter run =
        make_converter(settings, kernel_of<Family::kRateFall>(settings));
    run.picked = kernel_of<Family::kEqualRates>(settings);
    return run;
  }
  if (rise_fits(in_rate, out_rate))
    return make_converter(settings, kernel_of<Family::kRateRise>(settings));
  return reference_converter(settings);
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
  if (is_wide_run(settings)) return select_wide_run_converter(settings);
  if (is_wide(settings.coding[kInputSide]))
    return select_wide_converter(settings);
  return kernel_converter(settings);
}

bool converter_is_identity(const ConvSettings& settings) {
  return settings.coding[kInputSide] == settings.coding[kOutputSide] &&
         settings.sign[kInputSide] == settings.sign[kOutputSide] &&
         settings.channels[kInputSide] == settings.channels[kOutputSide] &&
         settings.rate[kInputSide] == settings.rate[kOutputSide] &&
         settings.rate[kInputSide] > 0 && settings.volume == kUnityVolume;
}

}  // namespace rpkt
