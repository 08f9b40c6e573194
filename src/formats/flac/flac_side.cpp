#include "formats/flac/flac_side.h"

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
  switch (reader.open()) {
    case FlacOpen::kOk: return;
    case FlacOpen::kNoMemory: fatal(Text::kNoMemory);
    case FlacOpen::kReadError: fatal(Text::kInputRead);
    case FlacOpen::kBadHeader: fatal(Text::kFlacHeader);
    case FlacOpen::kChannels: fatal(Text::kFlacFormat);
  }
}

// The frames a stream announces in STREAMINFO: all its input gives, when
// that is known before the run.
uint64_t announced_frames(const ConvSettings& settings,
                          const OutputStart& start) {
  if (!start.stream || start.input_bytes == kSizeUnknown) return 0;
  return output_bytes_for(settings, start.input_bytes) /
         static_cast<uint64_t>(frame_bytes(settings.coding[kOutputSide],
                                           settings.channels[kOutputSide]));
}

// "NAME=value" entries as fields; an entry without "=" names nothing.
void add_comments(const std::vector<std::string>& comments, Tags& tags) {
  for (const std::string& comment : comments) {
    const size_t equals = comment.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    tags.fields.push_back(
        {field_name(comment.substr(0, equals)), comment.substr(equals + 1)});
  }
}

std::vector<std::string> comments_of(const Tags& tags) {
  std::vector<std::string> comments;
  for (const Tag& tag : tags.fields)
    comments.push_back(field_name(tag.name) + "=" + tag.value);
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
  add_comments(reader.comments(), tags);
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
  set_written_side(settings, kSigned, false);
  sides.output = new (std::nothrow) FlacOutputSide(output, !start.stream);
  if (sides.output == nullptr) fatal(Text::kNoMemory);
  const FlacWriterSetup setup = {
      settings.channels[kOutputSide],
      static_cast<uint32_t>(settings.rate[kOutputSide]),
      8 * sample_bytes(settings.coding[kOutputSide]),
      announced_frames(settings, start),
      comments_of(tags),
      sides.input != nullptr ? &sides.input->reader.pictures() : nullptr,
      settings.flac_level};
  if (!sides.output->writer.start(setup)) fatal(Text::kOutputWrite);
}

Transfer flac_output_write(FlacSides& sides, const uint8_t* from,
                           size_t count) {
  if (sides.output->writer.write(from, count)) return {count, false};
  return {0, true};
}

void finish_flac_output(FlacSides& sides) {
  if (!sides.output->writer.finish()) fatal(Text::kOutputWrite);
}

void release_flac_sides(FlacSides& sides) {
  if (sides.output != nullptr) sides.output->writer.finish();
  delete sides.output;
  sides.output = nullptr;
  delete sides.input;
  sides.input = nullptr;
}

}  // namespace rpkt
