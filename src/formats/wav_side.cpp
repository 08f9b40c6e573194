#include "formats/wav_side.h"

#include "common/fatal.h"
#include "formats/wav_chunks.h"
#include "formats/wav_format.h"
#include "formats/wav_header.h"

namespace rpkt {
namespace {

void write_header(ConvSettings& settings, uint64_t data_length) {
  // A longer stream cannot be described in 32 bits; a wrapped length would
  // tell readers the file is short, so it is refused instead.
  if (data_length > kWavMaxDataLength) fatal(Text::kOutputWrite);
  WavHeader header;
  build_wav_header(header, settings, static_cast<uint32_t>(data_length));
  if (!file_write_all(settings.output, header.bytes, kWavHeaderSize))
    fatal(Text::kOutputWrite);
}

int64_t read_input(void* file, uint8_t* into, size_t count) {
  return file_read(*static_cast<File*>(file), into, count);
}

}  // namespace

void resolve_wav_input(ConvSettings& settings) {
  const WavChunks chunks = walk_wav_chunks({&read_input, &settings.input});
  if (chunks.result == WavWalk::kReadError) fatal(Text::kInputRead);
  if (chunks.result == WavWalk::kBadLayout) fatal(Text::kWavHeader);

  // The encoding is checked before the rate.
  const WavStream stream = read_wav_format(chunks.format);
  if (stream.coding == kCodingUnset) fatal(Text::kWavFormat);
  if (stream.rate == 0) fatal(Text::kWavRate);
  settings.coding[kInputSide] = stream.coding;
  settings.channels[kInputSide] = stream.channels;
  settings.rate[kInputSide] = stream.rate;
  settings.sign[kInputSide] = stream.sign;
  settings.input_left = chunks.data_length;
}

void resolve_wav_output(ConvSettings& settings) {
  const bool eight_bit = settings.coding[kInputSide] == kCoding8Bit;
  settings.coding[kOutputSide] = eight_bit ? kCoding8Bit : kCoding16Low;
  if (settings.channels[kOutputSide] == 0)
    settings.channels[kOutputSide] = settings.channels[kInputSide];
  if (settings.rate[kOutputSide] == 0)
    settings.rate[kOutputSide] = settings.rate[kInputSide];
  settings.sign[kOutputSide] = eight_bit ? kUnsigned : kSigned;
  write_header(settings, 0);
}

void finish_wav_output(ConvSettings& settings, const char* output_name,
                       uint64_t data_length) {
  if (!file_close(settings.output)) fatal(Text::kOutputWrite);
  if (!file_open(settings.output, output_name, OpenMode::kUpdate))
    fatal(Text::kOutputOpen);
  if (!file_seek(settings.output, 0)) fatal(Text::kOutputWrite);
  write_header(settings, data_length);
}

}  // namespace rpkt
