#include "formats/wav/wav_side.h"

#include "common/fatal.h"
#include "engine/frame_count.h"
#include "formats/input_bytes.h"
#include "formats/tags/info_list.h"
#include "formats/wav/wav_chunks.h"
#include "formats/wav/wav_format.h"
#include "formats/wav/wav_header.h"
#include "formats/written_side.h"

namespace rpkt {
namespace {

// The LIST chunk after the samples and the pad byte before it; none on a
// stream whose length is not known.
std::string trailer_for(const Tags& tags, uint64_t data_length,
                        const OutputStart& start) {
  if (start.stream && start.input_bytes == kSizeUnknown) return {};
  const std::string list = build_info_list(tags);
  if (list.empty()) return list;
  return (data_length & 1 ? std::string(1, '\0') : std::string()) + list;
}

// RF64 for an output whose length, known before converting, a RIFF header
// cannot hold, its LIST chunk counted; RIFF for every other, a length not
// known included.
WavLayout layout_for(const ConvSettings& settings, const OutputStart& start,
                     const Tags& tags) {
  if (start.input_bytes == kSizeUnknown) return WavLayout::kRiff;
  const uint64_t length = output_bytes_for(settings, start.input_bytes);
  const uint64_t trailer = trailer_for(tags, length, start).size();
  const uint64_t most = wav_max_data_length(settings);
  return length > most || trailer > most - length ? WavLayout::kRf64
                                                  : WavLayout::kRiff;
}

// In a RIFF header, a length past what 32 bits describe would tell readers
// the file is short, so it is refused instead. 0xFFFFFFFF is such a length
// too: there it means the streaming sizes.
WavHeader header_for(const ConvSettings& settings, uint64_t data_length,
                     size_t trailer) {
  WavHeader header;
  if (settings.wav_layout == WavLayout::kRf64) {
    build_rf64_header(header, settings, data_length, trailer);
    return header;
  }
  const uint64_t most = wav_max_data_length(settings);
  if (data_length > most || trailer > most - data_length)
    fatal(Text::kOutputWrite);
  build_wav_header(header, settings, static_cast<uint32_t>(data_length),
                   static_cast<uint32_t>(trailer));
  return header;
}

// The LIST chunks after the sample data of a regular file, read from
// where they start; the input is then put back at its first sample byte.
void read_trailing_lists(File& input, uint64_t data_length, ByteOrder order,
                         std::vector<std::string>& lists) {
  const int64_t at = file_position(input);
  if (data_length == kToEndOfFile || at < 0 || file_regular_size(input) < 0)
    return;
  const uint64_t after = static_cast<uint64_t>(at) + data_length;
  if (after < static_cast<uint64_t>(at) || !file_seek(input, after)) return;
  InputBytes bytes{&input, nullptr, 0};
  const bool read =
      walk_wav_trailer({&read_input_bytes, &bytes, &skip_input_bytes}, order,
                       (data_length & 1) != 0, lists);
  if (!read || !file_seek(input, static_cast<uint64_t>(at)))
    fatal(Text::kInputRead);
}

// The header a stream gets when its length is not known.
WavHeader streaming_header(const ConvSettings& settings) {
  WavHeader header;
  build_wav_header(header, settings, kWavStreamingLength);
  return header;
}

}  // namespace

DataLength resolve_wav_input(ConvSettings& settings, File& input,
                             const uint8_t* read_ahead, size_t read_ahead_size,
                             Tags& tags, bool* coding_refused) {
  InputBytes bytes{&input, read_ahead, read_ahead_size};
  WavChunks chunks =
      walk_wav_chunks({&read_input_bytes, &bytes, &skip_input_bytes});
  if (chunks.result == WavWalk::kReadError) fatal(Text::kInputRead);
  if (chunks.result == WavWalk::kBadLayout) fatal(Text::kWavHeader);

  // The encoding is checked before the rate.
  const WavStream stream = read_wav_format(chunks.format, chunks.order);
  if (stream.coding == kCodingUnset) {
    if (coding_refused == nullptr || !stream.foreign) fatal(Text::kWavFormat);
    *coding_refused = true;
    return DataLength();
  }
  if (stream.channels > kMaxChannels) fatal(Text::kChannels);
  if (stream.rate == 0) fatal(Text::kWavRate);
  settings.coding[kInputSide] = stream.coding;
  settings.channels[kInputSide] = stream.channels;
  settings.channel_mask[kInputSide] = stream.channel_mask;
  settings.rate[kInputSide] = stream.rate;
  settings.sign[kInputSide] = stream.sign;
  settings.valid_bits[kInputSide] = stream.valid_bits;
  read_trailing_lists(input, chunks.data_length, chunks.order, chunks.lists);
  for (const std::string& list : chunks.lists)
    read_info_list(reinterpret_cast<const uint8_t*>(list.data()), list.size(),
                   tags);
  return {chunks.data_length, chunks.real_length};
}

void resolve_wav_output(ConvSettings& settings, File& output,
                        const OutputStart& start, const Tags& tags) {
  set_written_side(settings, kUnsigned, true);
  settings.wav_layout = layout_for(settings, start, tags);

  const bool known = start.input_bytes != kSizeUnknown;
  WavHeader header;
  if (!start.stream) {
    header = header_for(settings, 0, 0);
  } else if (known) {
    const uint64_t length = output_bytes_for(settings, start.input_bytes);
    header =
        header_for(settings, length, trailer_for(tags, length, start).size());
  } else {
    header = streaming_header(settings);
  }
  if (!file_write_all(output, header.bytes, header.size))
    fatal(Text::kOutputWrite);
}

void finish_wav_output(const ConvSettings& settings, File& output,
                       uint64_t data_length, const Tags& tags,
                       const OutputStart& start) {
  const std::string trailer = trailer_for(tags, data_length, start);
  if (start.stream) {
    if (!file_write_all(output, trailer.data(), trailer.size()))
      fatal(Text::kOutputWrite);
    return;
  }
  const WavHeader header = header_for(settings, data_length, trailer.size());
  if (!file_write_at(output, trailer.data(), trailer.size(),
                     header.size + data_length)) {
    // The tags found no room: the samples stay, under a header that
    // counts them alone.
    file_truncate(output, header.size + data_length);
    rewrite_wav_header(settings, output, data_length);
    fatal(Text::kOutputWrite);
  }
  if (!file_write_at(output, header.bytes, header.size, 0))
    fatal(Text::kOutputWrite);
}

bool rewrite_wav_header(const ConvSettings& settings, File& output,
                        uint64_t data_length) {
  const WavHeader header = header_for(settings, data_length, 0);
  return file_write_at(output, header.bytes, header.size, 0);
}

}  // namespace rpkt
