/*
 * Connects a run's settings and tags to the FLAC decoder and encoder. Resolving the input opens
 * the reader, copies the stream's format into the input half of the settings and turns its
 * comments into tags and a channel mask. Resolving the output fixes the written format, then
 * starts the writer with comments rebuilt from those tags and the pictures still held by the
 * input's reader. So the input is resolved first, and both sides live in the caller's FlacSides
 * until they are released together.
 */
#include "formats/flac/flac_side.h"

#include <cstdio>
#include <new>
#include <vector>

#include "common/fatal.h"
#include "engine/frame_count.h"
#include "formats/extension_table.h"
#include "formats/flac/flac_reader.h"
#include "formats/flac/flac_writer.h"
#include "formats/input_bytes.h"
#include "formats/tags/tag_names.h"
#include "formats/written_side.h"

namespace rpkt {

// The bytes read ahead are kept here, so that they outlive the caller's.
struct FlacInputSide {
  // The order of these members matters: they are built in this order, `bytes` points into `ahead`,
  // and `reader` keeps the address of `bytes`. A copied or moved object would leave those pointers
  // aimed at the old one.
  std::vector<uint8_t> ahead;
  InputBytes bytes;
  FlacReader reader;

  FlacInputSide(File& file, const uint8_t* read_ahead, size_t size)
      : ahead(read_ahead, read_ahead + size),
        bytes{&file, ahead.data(), ahead.size()},
        reader({&read_input_bytes, &bytes}) {}
};

struct FlacOutputSide {
  FlacWriter writer;

  FlacOutputSide(File& file, bool seekable) : writer(file, seekable) {}
};

namespace {

void open_input(FlacReader& reader) {
  // No case breaks, so each failing one relies on fatal not returning.
  switch (reader.open()) {
    case FlacOpen::kOk: return;
    case FlacOpen::kNoMemory: fatal(Text::kNoMemory);
    case FlacOpen::kReadError: fatal(Text::kInputRead);
    case FlacOpen::kBadHeader: fatal(Text::kFlacHeader);
  }
}

// The frames a stream announces in STREAMINFO: all its input gives, when
// that is known before the run.
uint64_t announced_frames(const ConvSettings& settings,
                          const OutputStart& start) {
  // 0 stands for "not known". A seekable output needs no figure here, as its STREAMINFO is
  // completed at the end.
  if (!start.stream || start.input_bytes == kSizeUnknown) return 0;
  // Bytes to whole frames: 400,000 bytes of 16-bit stereo, at 4 bytes a frame, are 100,000 frames.
  return output_bytes_for(settings, start.input_bytes) /
         static_cast<uint64_t>(frame_bytes(settings.coding[kOutputSide],
                                           settings.channels[kOutputSide]));
}

// The comment that gives the speakers of a stream's channels, as WAV's
// mask: not a tag of the recording.
constexpr const char* kMaskName = "WAVEFORMATEXTENSIBLE_CHANNEL_MASK";

// A mask comment's value, "0x" and hexadecimal digits; false for any other.
bool read_mask(const std::string& value, uint32_t& mask) {
  // One to eight digits after "0x", so the value cannot overflow 32 bits.
  if (value.size() < 3 || value.size() > 10 || value[0] != '0' ||
      (value[1] != 'x' && value[1] != 'X'))
    return false;
  // Built up apart from `mask`, which keeps its old value when a later character turns out not to
  // be a digit.
  uint32_t read = 0;
  for (size_t i = 2; i < value.size(); ++i) {
    const char c = value[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return false;
    // "0x3F" gives 3, then 3 * 16 + 15 = 63.
    read = read << 4 | static_cast<uint32_t>(digit);
  }
  mask = read;
  return true;
}

// "0x" and at least four hexadecimal digits in upper case, as flac writes
// it.
std::string mask_comment(uint32_t mask) {
  char value[16];
  // Four digits is a minimum: 0x3F gives "0x003F", 0x3F000 gives "0x3F000". The longest, ten
  // characters and the null, fits the buffer.
  std::snprintf(value, sizeof value, "0x%04X", static_cast<unsigned>(mask));
  return std::string(kMaskName) + "=" + value;
}

// "NAME=value" entries as fields; an entry without "=" names nothing. The
// mask comment, where it reads, gives `mask` instead.
void add_comments(const std::vector<std::string>& comments, Tags& tags,
                  uint32_t& mask) {
  for (const std::string& comment : comments) {
    const size_t equals = comment.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    const std::string name = field_name(comment.substr(0, equals));
    if (name == kMaskName) {
      // The result is ignored: a value that does not read leaves `mask` as it was, and of several
      // that read the last wins.
      read_mask(comment.substr(equals + 1), mask);
      continue;
    }
    // Split at the first "=" only, so "A=b=c" has the value "b=c".
    tags.fields.push_back({name, comment.substr(equals + 1)});
  }
}

// The tags, and the mask of more than two channels where it is not the
// count's own.
std::vector<std::string> comments_of(const Tags& tags,
                                     const ConvSettings& settings) {
  std::vector<std::string> comments;
  for (const Tag& tag : tags.fields) {
    const std::string name = field_name(tag.name);
    // A mask among the tags is dropped, so that the one written can come only from the output's
    // settings.
    if (name != kMaskName) comments.push_back(name + "=" + tag.value);
  }
  const int channels = settings.channels[kOutputSide];
  const uint32_t mask = settings.channel_mask[kOutputSide];
  if (channels > 2 && mask != default_channel_mask(channels))
    comments.push_back(mask_comment(mask));
  return comments;
}

}  // namespace

void require_flac() {}

uint64_t resolve_flac_input(ConvSettings& settings, File& input,
                            FlacSides& sides, const uint8_t* read_ahead,
                            size_t read_ahead_size, Tags& tags) {
  sides.input =
      new (std::nothrow) FlacInputSide(input, read_ahead, read_ahead_size);
  if (sides.input == nullptr) fatal(Text::kNoMemory);
  FlacReader& reader = sides.input->reader;
  open_input(reader);
  const FlacStreamInfo& info = reader.info();
  const RateCode rate = rate_for_hz(info.rate_hz);
  if (rate == 0) fatal(Text::kFlacRate);
  settings.coding[kInputSide] = reader.coding();
  settings.channels[kInputSide] = info.channels;
  settings.rate[kInputSide] = rate;
  settings.sign[kInputSide] = kSigned;
  settings.valid_bits[kInputSide] = info.bits;
  // The starting value, which stays when no mask comment reads.
  uint32_t mask = default_channel_mask(info.channels);
  add_comments(reader.comments(), tags, mask);
  settings.channel_mask[kInputSide] =
      info.channels > 2 ? mask : default_channel_mask(info.channels);
  if (info.total_frames == 0) return kSizeUnknown;
  return info.total_frames *
         static_cast<uint64_t>(frame_bytes(reader.coding(), info.channels));
}

Transfer flac_input_read(FlacSides& sides, uint8_t* into, size_t count) {
  return {sides.input->reader.read(into, count).done, false};
}

bool flac_input_failed(const FlacSides& sides) {
  return sides.input->reader.failed();
}

void resolve_flac_output(ConvSettings& settings, File& output, FlacSides& sides,
                         const OutputStart& start, const Tags& tags) {
  // Must come first: the sample width, frame count and mask below are taken from the output
  // settings it fills.
  set_written_side(settings, kSigned, false);
  sides.output = new (std::nothrow) FlacOutputSide(output, !start.stream);
  if (sides.output == nullptr) fatal(Text::kNoMemory);
  const FlacWriterSetup setup = {
      settings.channels[kOutputSide],
      static_cast<uint32_t>(settings.rate[kOutputSide]),
      8 * sample_bytes(settings.coding[kOutputSide]),
      announced_frames(settings, start),
      comments_of(tags, settings),
      sides.input != nullptr ? &sides.input->reader.pictures() : nullptr,
      settings.flac_level};
  if (!sides.output->writer.start(setup)) fatal(Text::kOutputWrite);
}

Transfer flac_output_write(FlacSides& sides, const uint8_t* from,
                           size_t count) {
  // A failure reports no bytes done, even if some frames of this chunk were already encoded.
  if (sides.output->writer.write(from, count)) return {count, false};
  return {0, true};
}

void finish_flac_output(FlacSides& sides) {
  if (!sides.output->writer.finish()) fatal(Text::kOutputWrite);
}

void release_flac_sides(FlacSides& sides) {
  // After finish_flac_output this does nothing more, as the writer finishes only once. It comes
  // before the delete, which would not complete the stream itself.
  if (sides.output != nullptr) sides.output->writer.finish();
  delete sides.output;
  sides.output = nullptr;
  delete sides.input;
  sides.input = nullptr;
}

}  // namespace rpkt
