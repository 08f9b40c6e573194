#include "formats/wav_side.h"

#include "common/fatal.h"
#include "engine/frame_count.h"
#include "formats/input_bytes.h"
#include "formats/wav_chunks.h"
#include "formats/wav_format.h"
#include "formats/wav_header.h"
#include "formats/written_side.h"

namespace rpkt {
namespace {

// RF64 for an output whose length, known before converting, a RIFF header
// cannot hold; RIFF for every other, a length not known included.
WavLayout layout_for(const ConvSettings& settings, const OutputStart& start) {
  const bool known = start.input_bytes != kSizeUnknown;
  return known && output_bytes_for(settings, start.input_bytes) >
                      wav_max_data_length(settings)
             ? WavLayout::kRf64
             : WavLayout::kRiff;
}

// In a RIFF header, a length past what 32 bits describe would tell readers
// the file is short, so it is refused instead. 0xFFFFFFFF is such a length
// too: there it means the streaming sizes.
WavHeader header_for(const ConvSettings& settings, uint64_t data_length) {
  WavHeader header;
  if (settings.wav_layout == WavLayout::kRf64) {
    build_rf64_header(header, settings, data_length);
    return header;
  }
  if (data_length > wav_max_data_length(settings)) fatal(Text::kOutputWrite);
  build_wav_header(header, settings, static_cast<uint32_t>(data_length));
  return header;
}

// The header a stream gets when its length is not known.
WavHeader streaming_header(const ConvSettings& settings) {
  WavHeader header;
  build_wav_header(header, settings, kWavStreamingLength);
  return header;
}

}  // namespace

uint64_t resolve_wav_input(ConvSettings& settings, File& input,
                           const uint8_t* read_ahead, size_t read_ahead_size) {
  InputBytes bytes{&input, read_ahead, read_ahead_size};
  const WavChunks chunks =
      walk_wav_chunks({&read_input_bytes, &bytes, &skip_input_bytes});
  if (chunks.result == WavWalk::kReadError) fatal(Text::kInputRead);
  if (chunks.result == WavWalk::kBadLayout) fatal(Text::kWavHeader);

  // The encoding is checked before the rate.
  const WavStream stream = read_wav_format(chunks.format, chunks.order);
  if (stream.coding == kCodingUnset) fatal(Text::kWavFormat);
  if (stream.rate == 0) fatal(Text::kWavRate);
  settings.coding[kInputSide] = stream.coding;
  settings.channels[kInputSide] = stream.channels;
  settings.rate[kInputSide] = stream.rate;
  settings.sign[kInputSide] = stream.sign;
  settings.valid_bits[kInputSide] = stream.valid_bits;
  return chunks.data_length;
}

void resolve_wav_output(ConvSettings& settings, File& output,
                        const OutputStart& start) {
  set_written_side(settings, kUnsigned, true);
  settings.wav_layout = layout_for(settings, start);

  const bool known = start.input_bytes != kSizeUnknown;
  WavHeader header;
  if (!start.stream)
    header = header_for(settings, 0);
  else if (known)
    header =
        header_for(settings, output_bytes_for(settings, start.input_bytes));
  else
    header = streaming_header(settings);
  if (!file_write_all(output, header.bytes, header.size))
    fatal(Text::kOutputWrite);
}

void finish_wav_output(const ConvSettings& settings, File& output,
                       uint64_t data_length) {
  const WavHeader header = header_for(settings, data_length);
  if (!file_write_at(output, header.bytes, header.size, 0))
    fatal(Text::kOutputWrite);
}

}  // namespace rpkt
