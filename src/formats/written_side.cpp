/*
 * Settles the coding, channels, mask, rate and sign of an output from its own options and the
 * input side. The input side must be filled first: written_coding reads its coding and valid bits,
 * and set_written_side falls back on its channels and rate. An output width, channel count or rate
 * of 0 counts as not given.
 */
#include "formats/written_side.h"

namespace rpkt {
namespace {

SampleCoding integer_coding(int bits) {
  if (bits <= 8) return kCoding8Bit;
  if (bits <= 16) return kCoding16Low;
  if (bits <= 24) return kCoding24Low;
  return kCoding32Low;
}

}  // namespace

SampleCoding written_coding(const ConvSettings& settings, bool holds_floats) {
  if (settings.width[kOutputSide] != 0)
    return integer_coding(settings.width[kOutputSide]);
  const SampleCoding in = settings.coding[kInputSide];
  if (in == kCodingMuLaw || in == kCodingALaw) return kCoding16Low;
  if (is_float(in) && !holds_floats) return kCoding24Low;
  if (in == kCodingFloat32 || in == kCodingFloat32High) return kCodingFloat32;
  if (in == kCodingFloat64 || in == kCodingFloat64High) return kCodingFloat64;
  const int valid = settings.valid_bits[kInputSide];
  // Valid bits of 0 leave the container's width to decide: in a 32-bit integer container, 20 valid
  // bits give 24-bit samples and 0 gives 32-bit ones.
  const SampleCoding kept =
      integer_coding(valid > 0 ? valid : 8 * sample_bytes(in));
  // Only an 8-bit container gives 8-bit samples.
  return kept == kCoding8Bit && in != kCoding8Bit ? kCoding16Low : kept;
}

void set_written_side(ConvSettings& settings, SignMode eight_bit_sign,
                      bool holds_floats) {
  const SampleCoding coding = written_coding(settings, holds_floats);
  settings.coding[kOutputSide] = coding;
  if (settings.channels[kOutputSide] == 0)
    settings.channels[kOutputSide] = settings.channels[kInputSide];
  // More than two channels are only ever the input's own.
  const int channels = settings.channels[kOutputSide];
  // Needs the channel count settled above, since a 0 still standing there would go to
  // default_channel_mask.
  settings.channel_mask[kOutputSide] = channels > 2
                                           ? settings.channel_mask[kInputSide]
                                           : default_channel_mask(channels);
  if (settings.rate[kOutputSide] == 0)
    settings.rate[kOutputSide] = settings.rate[kInputSide];
  settings.sign[kOutputSide] = coding == kCoding8Bit ? eight_bit_sign : kSigned;
}

}  // namespace rpkt
