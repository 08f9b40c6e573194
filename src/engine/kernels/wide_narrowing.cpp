/*
 * Turns wide samples into 16-bit ones so that a converter made for 16-bit input can do the rest.
 * select_wide_converter picks that converter from a copy of the settings, keeps it as the stage
 * and puts a narrowing loop in front. The loop fills a stack block and calls the stage for each
 * block, with one EngineState carried through.
 */
#include "engine/kernels/wide_narrowing.h"

#include "engine/float_narrowing.h"
#include "engine/g711.h"
#include "engine/sample_layout.h"
#include "engine/select_converter.h"

namespace rpkt {
namespace {

// One wide sample's bytes, as the 16 bits of its working value. PCM keeps
// its top two bytes.
template <SampleCoding Coding>
uint16_t narrow(const uint8_t* at) {
  using Layout = SampleLayout<Coding>;
  // The input sign is not applied here; it stays in the settings the stage was chosen from.
  if constexpr (Coding == kCodingFloat32 || Coding == kCodingFloat32High)
    return round_single(static_cast<uint32_t>(Layout::load(at)));
  else if constexpr (Coding == kCodingFloat64 || Coding == kCodingFloat64High)
    return round_ieee<uint64_t, 52, 1023>(Layout::load(at));
  else if constexpr (Coding == kCodingMuLaw)
    return g711::kMuLawTable.values[*at];
  else if constexpr (Coding == kCodingALaw)
    return g711::kALawTable.values[*at];
  else
    return Layout::load16(at);
}

// Working values narrowed per block: 8 KiB on the stack.
constexpr int32_t kBlockSamples = 4096;

template <SampleCoding Coding>
int32_t convert_wide(const ChunkConverter& run, EngineState& state,
                     const uint8_t* in, int32_t count, uint8_t* out) {
  constexpr int32_t kBytes = SampleLayout<Coding>::kBytes;
  const int32_t channels = run.in_frame_bytes / kBytes;
  // An incomplete last frame is left unread: 20 bytes of 24-bit stereo, at 6 a frame, give 3
  // frames.
  int32_t frames = count > 0 ? count / run.in_frame_bytes : 0;
  uint8_t block[2 * kBlockSamples];
  int32_t produced = 0;
  while (frames > 0) {
    // Blocks hold whole frames only: with 6 channels, 682 frames fill 4092 of the 4096 samples.
    const int32_t n =
        frames < kBlockSamples / channels ? frames : kBlockSamples / channels;
    const int32_t samples = n * channels;
    for (int32_t i = 0; i < samples; ++i) {
      SampleLayout<kCoding16Low>::store(block + 2 * i,
                                        narrow<Coding>(in + i * kBytes));
    }
    // Output length varies with the rates, so the stage's return value places the next block's
    // output.
    produced += run.stage(run, state, block, 2 * samples, out + produced);
    in += samples * kBytes;
    frames -= n;
  }
  return produced;
}

ChunkConverter::Fn narrowing_for(SampleCoding coding) {
  switch (coding) {
    case kCoding24Low: return &convert_wide<kCoding24Low>;
    case kCoding24High: return &convert_wide<kCoding24High>;
    case kCoding32Low: return &convert_wide<kCoding32Low>;
    case kCoding32High: return &convert_wide<kCoding32High>;
    case kCodingFloat32High: return &convert_wide<kCodingFloat32High>;
    case kCodingFloat64: return &convert_wide<kCodingFloat64>;
    case kCodingFloat64High: return &convert_wide<kCodingFloat64High>;
    case kCodingMuLaw: return &convert_wide<kCodingMuLaw>;
    case kCodingALaw: return &convert_wide<kCodingALaw>;
    default: return &convert_wide<kCodingFloat32>;
  }
}

}  // namespace

ChunkConverter select_wide_converter(const ConvSettings& settings) {
  ConvSettings narrowed = settings;
  // Must match the byte order convert_wide stores; it also keeps the selection below from coming
  // back here.
  narrowed.coding[kInputSide] = kCoding16Low;
  ChunkConverter run = select_chunk_converter(narrowed);
  // Saved before fn is overwritten.
  run.stage = run.fn;
  run.fn = narrowing_for(settings.coding[kInputSide]);
  run.in_frame_bytes =
      frame_bytes(settings.coding[kInputSide], settings.channels[kInputSide]);
  return run;
}

}  // namespace rpkt
