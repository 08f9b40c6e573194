/*
 * Works a run's constants out of its settings once, for conversion functions to read from the
 * struct; the reference function hands the copied settings to convert_chunk instead.
 */
#include "engine/chunk_converter.h"

#include "engine/reference.h"

namespace rpkt {
namespace {

// Flipping with 0x8000 takes the unsigned midpoint 0x8000 to signed 0 and back; a mask of 0 leaves
// a signed side's values alone.
uint16_t sign_mask(const ConvSettings& settings, StreamSide side) {
  return settings.sign[side] == kUnsigned ? 0x8000 : 0;
}

}  // namespace

int32_t run_reference(const ChunkConverter& run, EngineState& state,
                      const uint8_t* in, int32_t count, uint8_t* out) {
  return convert_chunk(run.settings, state, in, count, out);
}

ChunkConverter make_converter(const ConvSettings& settings,
                              ChunkConverter::Fn fn) {
  // flush, stage and picked stay null here, so a converter whose fn uses them needs them set
  // afterwards.
  ChunkConverter run;
  run.fn = fn;
  run.settings = settings;
  run.in_frame_bytes =
      frame_bytes(settings.coding[kInputSide], settings.channels[kInputSide]);
  run.in_channels = channel_count(settings.channels[kInputSide]);
  run.out_channels = channel_count(settings.channels[kOutputSide]);
  run.in_mask = sign_mask(settings, kInputSide);
  run.out_mask = sign_mask(settings, kOutputSide);
  run.volume = settings.volume;
  run.in_rate = settings.rate[kInputSide];
  run.out_rate = settings.rate[kOutputSide];
  run.pattern = &rate_pattern(run.in_rate, run.out_rate);
  return run;
}

ChunkConverter reference_converter(const ConvSettings& settings) {
  return make_converter(settings, &run_reference);
}

}  // namespace rpkt
