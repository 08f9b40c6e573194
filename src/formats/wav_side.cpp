#include "formats/wav_side.h"

#include "common/fatal.h"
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

}  // namespace

void resolve_wav_input(ConvSettings& settings) {
  WavHeader header;
  int64_t got = file_read(settings.input, header.bytes, kWavHeaderSize);
  if (got < 0) fatal(Text::kInputRead);
  if (got < static_cast<int64_t>(kWavHeaderSize)) fatal(Text::kWavHeaderShort);

  WavStream stream = read_wav_stream(header);
  if (stream.rate == 0) fatal(Text::kWavRate);
  settings.coding[kInputSide] = stream.coding;
  settings.channels[kInputSide] = stream.channels;
  settings.rate[kInputSide] = stream.rate;
  settings.sign[kInputSide] = stream.sign;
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
  if (!file_seek_start(settings.output)) fatal(Text::kOutputWrite);
  write_header(settings, data_length);
}

}  // namespace rpkt
