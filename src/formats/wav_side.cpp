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

// A length past what 32 bits describe would tell readers the file is
// short, so it is refused instead. 0xFFFFFFFF is such a length too: in a
// header it means the streaming sizes.
WavHeader header_for(const ConvSettings& settings, uint64_t data_length) {
  if (data_length > kWavMaxDataLength) fatal(Text::kOutputWrite);
  WavHeader header;
  build_wav_header(header, settings, static_cast<uint32_t>(data_length));
  return header;
}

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
  set_written_side(settings, kUnsigned);

  const bool unknown = start.stream && start.input_bytes == kSizeUnknown;
  const uint64_t length = start.stream && !unknown
                              ? output_bytes_for(settings, start.input_bytes)
                              : 0;
  const WavHeader header =
      unknown ? streaming_header(settings) : header_for(settings, length);
  if (!file_write_all(output, header.bytes, kWavHeaderSize))
    fatal(Text::kOutputWrite);
}

void finish_wav_output(const ConvSettings& settings, File& output,
                       uint64_t data_length) {
  const WavHeader header = header_for(settings, data_length);
  if (!file_write_at(output, header.bytes, kWavHeaderSize, 0))
    fatal(Text::kOutputWrite);
}

}  // namespace rpkt
