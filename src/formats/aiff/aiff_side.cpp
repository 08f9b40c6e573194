#include "formats/aiff/aiff_side.h"

#include "common/fatal.h"
#include "engine/frame_count.h"
#include "formats/aiff/aiff_format.h"
#include "formats/aiff/aiff_header.h"
#include "formats/extension_table.h"
#include "formats/input_bytes.h"

namespace rpkt {
namespace {

// The header of a stream whose length is not known: the most whole frames
// an output holds, which readers take as "to the end".
AiffHeader open_header(const ConvSettings& settings) {
  const uint64_t frame = static_cast<uint64_t>(frame_bytes(
      settings.coding[kOutputSide], settings.channels[kOutputSide]));
  const uint64_t most = aiff_max_data_length(settings);
  return build_aiff_header(settings, most - most % frame);
}

// The text chunks after the samples of a regular file of a known data
// length, read from where they start; the input is then put back at its
// first sample byte.
void read_trailing_texts(File& input, const AiffChunks& chunks,
                         std::vector<AiffText>& texts) {
  const int64_t at = file_position(input);
  if (chunks.data_length == kToEndOfFile || at < 0 ||
      file_regular_size(input) < 0)
    return;
  const uint64_t after = static_cast<uint64_t>(at) + chunks.data_length;
  if (after < static_cast<uint64_t>(at) || !file_seek(input, after)) return;
  InputBytes bytes{&input, nullptr, 0};
  const bool read = walk_aiff_trailer(
      {&read_input_bytes, &bytes, &skip_input_bytes}, chunks.padded, texts);
  if (!read || !file_seek(input, static_cast<uint64_t>(at)))
    fatal(Text::kInputRead);
}

}  // namespace

DataLength resolve_aiff_input(ConvSettings& settings, File& input,
                              const uint8_t* read_ahead, size_t read_ahead_size,
                              std::vector<AiffText>& texts,
                              bool* coding_refused) {
  InputBytes bytes{&input, read_ahead, read_ahead_size};
  AiffChunks chunks =
      walk_aiff_chunks({&read_input_bytes, &bytes, &skip_input_bytes});
  if (chunks.result == AiffWalk::kReadError) fatal(Text::kInputRead);
  if (chunks.result == AiffWalk::kBadLayout) fatal(Text::kAiffHeader);

  const AiffStream stream = read_aiff_format(chunks.comm, chunks.compressed);
  if (stream.coding == kCodingUnset) {
    if (coding_refused == nullptr || !stream.foreign) fatal(Text::kAiffFormat);
    *coding_refused = true;
    return DataLength();
  }
  if (stream.channels > kMaxChannels) fatal(Text::kChannels);
  const RateCode rate = rate_for_hz(stream.rate_hz);
  if (rate == 0) fatal(Text::kAiffRate);
  settings.coding[kInputSide] = stream.coding;
  settings.channels[kInputSide] = stream.channels;
  // AIFF's orders of more than two channels (6 is left, left centre,
  // centre, right, right centre, surround) match no WAV mask: no positions.
  settings.channel_mask[kInputSide] =
      stream.channels > 2 ? 0 : default_channel_mask(stream.channels);
  settings.rate[kInputSide] = rate;
  settings.sign[kInputSide] = stream.sign;
  settings.valid_bits[kInputSide] = stream.valid_bits;
  for (AiffText& text : chunks.texts) texts.push_back(std::move(text));
  read_trailing_texts(input, chunks, texts);
  return {chunks.data_length, chunks.real_length};
}

void resolve_aiff_output(ConvSettings& settings, File& output,
                         const OutputStart& start) {
  set_written_side(settings, kSigned, true);
  settings.coding[kOutputSide] = aiff_coding(settings.coding[kOutputSide]);

  // A length known before converting that passes the limit is refused
  // before anything is written, on a file as on a stream.
  const bool known = start.input_bytes != kSizeUnknown;
  const uint64_t length =
      known ? output_bytes_for(settings, start.input_bytes) : 0;
  if (length > aiff_max_data_length(settings)) fatal(Text::kOutputWrite);
  const AiffHeader header = !start.stream ? build_aiff_header(settings, 0)
                            : known       ? build_aiff_header(settings, length)
                                          : open_header(settings);
  if (!file_write_all(output, header.bytes, header.size))
    fatal(Text::kOutputWrite);
}

size_t aiff_header_size(const ConvSettings& settings) {
  return build_aiff_header(settings, 0).size;
}

uint64_t aiff_max_data_length(const ConvSettings& settings) {
  return aiff_max_data_length(aiff_header_size(settings));
}

void finish_aiff_output(const ConvSettings& settings, File& output,
                        uint64_t data_length, bool stream) {
  if (data_length > aiff_max_data_length(settings) ||
      !write_aiff_ending(settings, output, data_length, stream))
    fatal(Text::kOutputWrite);
}

bool write_aiff_ending(const ConvSettings& settings, File& output,
                       uint64_t data_length, bool stream) {
  const AiffHeader header = build_aiff_header(settings, data_length);
  const uint8_t pad = 0;
  bool written = true;
  if (data_length & 1)
    written = stream
                  ? file_write_all(output, &pad, 1)
                  : file_write_at(output, &pad, 1, header.size + data_length);
  // The header goes in place even where the pad byte found no room.
  if (!stream)
    written = file_write_at(output, header.bytes, header.size, 0) && written;
  return written;
}

}  // namespace rpkt
