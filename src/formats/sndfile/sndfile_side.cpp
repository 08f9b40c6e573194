/*
 * Connects an SndfileReader to the converter: opens the input, turns what the reader learnt into
 * the input side's settings, tags and byte length, then passes on decoded bytes. The reader, its
 * source and the bytes read ahead live in one heap object that `sides.input` owns from resolve or
 * take until release. Errors met while opening mostly end the run at once. Errors met while
 * decoding stay in the reader's end state until sndfile_input_failed asks for them.
 */
#include "formats/sndfile/sndfile_side.h"

#include <new>
#include <string>
#include <vector>

#include "common/failure_detail.h"
#include "common/fatal.h"
#include "formats/extension_table.h"
#include "formats/input_bytes.h"
#include "formats/sndfile/sndfile_reader.h"

namespace rpkt {
namespace {

int64_t read_file(void* context, uint8_t* into, size_t count) {
  return file_read(*static_cast<File*>(context), into, count);
}

bool seek_file(void* context, uint64_t offset) {
  return file_seek(*static_cast<File*>(context), offset);
}

// A regular file is read where libsndfile asks; any other input in order,
// the bytes read ahead first.
SndfileSource source_for(File& file, InputBytes& bytes) {
  const int64_t size = file_regular_size(file);
  // An empty regular file has size 0 and still takes the seeking path, where the bytes read ahead
  // go unused because reads seek to absolute offsets.
  if (size >= 0) return {&read_file, &seek_file, &file, size};
  return {&read_input_bytes, nullptr, &bytes, -1};
}

}  // namespace

// The bytes read ahead are kept here, so that they outlive the caller's.
struct SndfileInputSide {
  // The order of these members matters: `bytes` points into `ahead`, and the reader's source may
  // point at `bytes`, so each must be built before the next and none may move afterwards.
  std::vector<uint8_t> ahead;
  InputBytes bytes;
  SndfileReader reader;

  SndfileInputSide(File& file, const uint8_t* read_ahead, size_t size)
      : ahead(read_ahead, read_ahead + size),
        bytes{&file, ahead.data(), ahead.size()},
        reader(source_for(file, bytes)) {}
};

namespace {

void open_input(SndfileReader& reader, const char* container) {
  switch (reader.open()) {
    case SndfileOpen::kOk: return;
    case SndfileOpen::kReadError: fatal(Text::kInputRead);
    case SndfileOpen::kNeedsSeek: fatal(Text::kInputNotFromStream);
    case SndfileOpen::kBadHeader:
      // The detail has to be noted first, since fatal does not return.
      note_failure_detail(container != nullptr
                              ? std::string(container) + ": " + reader.reason()
                              : reader.reason());
      fatal(Text::kInputHeader);
    case SndfileOpen::kChannels: fatal(Text::kChannels);
  }
}

}  // namespace

namespace {

// Fills the input side from the opened reader and adds its tags; returns
// its sample bytes as resolve_sndfile_input does.
uint64_t describe_input(ConvSettings& settings, File& input,
                        const SndfileReader& reader, Text rate_text,
                        Tags& tags) {
  const SndfileInfo& info = reader.info();
  const RateCode rate = rate_for_hz(info.rate_hz);
  if (rate == 0) fatal(rate_text);
  settings.coding[kInputSide] = info.coding;
  settings.channels[kInputSide] = info.channels;
  // As a plain WAV file's: the speakers FLAC gives the count.
  settings.channel_mask[kInputSide] = default_channel_mask(info.channels);
  settings.rate[kInputSide] = rate;
  settings.sign[kInputSide] = kSigned;
  settings.valid_bits[kInputSide] = info.valid_bits;
  reader.add_tags(tags);
  // A count of 0 also means that libsndfile could not count the frames, so it gives an unknown
  // size, not an empty input. Otherwise 1000 frames of 16-bit stereo give 1000 * 4 = 4000 bytes.
  if (file_regular_size(input) < 0 || info.frames == 0) return kSizeUnknown;
  return info.frames *
         static_cast<uint64_t>(frame_bytes(info.coding, info.channels));
}

SndfileInputSide* new_side(File& input, const uint8_t* ahead, size_t size) {
  SndfileInputSide* side =
      new (std::nothrow) SndfileInputSide(input, ahead, size);
  if (side == nullptr) fatal(Text::kNoMemory);
  return side;
}

}  // namespace

uint64_t resolve_sndfile_input(ConvSettings& settings, File& input,
                               SndfileSides& sides, const uint8_t* read_ahead,
                               size_t read_ahead_size, const char* container,
                               Tags& tags) {
  sides.input = new_side(input, read_ahead, read_ahead_size);
  open_input(sides.input->reader, container);
  return describe_input(settings, input, sides.input->reader, Text::kInputRate,
                        tags);
}

bool take_refused_input(ConvSettings& settings, File& input,
                        SndfileSides& sides, Text rate_text, Tags& tags,
                        uint64_t& bytes) {
  sides.input = new_side(input, nullptr, 0);
  switch (sides.input->reader.open()) {
    case SndfileOpen::kOk: break;
    case SndfileOpen::kReadError: fatal(Text::kInputRead);
    case SndfileOpen::kBadHeader:
    // The side is dropped so that the caller can refuse the input with its own text; `bytes` stays
    // unset.
    case SndfileOpen::kNeedsSeek: release_sndfile_sides(sides); return false;
    case SndfileOpen::kChannels: fatal(Text::kChannels);
  }
  bytes = describe_input(settings, input, sides.input->reader, rate_text, tags);
  return true;
}

// Needs an opened side, as open() may itself set the header's length. If 500 frames are expected
// and 400 come, the reading ends with kShort.
void sndfile_expect_frames(SndfileSides& sides, uint64_t frames) {
  sides.input->reader.expect_frames(frames);
}

Transfer sndfile_input_read(SndfileSides& sides, uint8_t* into, size_t count) {
  // The reader's failure flag is dropped here; the caller learns of a failure through
  // sndfile_input_failed.
  return {sides.input->reader.read(into, count).done, false};
}

bool sndfile_input_failed(const SndfileSides& sides, Text& failure) {
  // The end state is set when the last block is decoded, which can be before its bytes are handed
  // out, so the answer belongs after a read that came back short.
  switch (sides.input->reader.end()) {
    case SndfileEnd::kReading:
    case SndfileEnd::kWhole: return false;
    case SndfileEnd::kShort: failure = Text::kInputDataShort; return true;
    case SndfileEnd::kNeedsSeek:
      failure = Text::kInputNotFromStream;
      return true;
    case SndfileEnd::kReadError: break;
  }
  failure = Text::kInputRead;
  return true;
}

void release_sndfile_sides(SndfileSides& sides) {
  delete sides.input;
  // Clearing the pointer makes a second release harmless.
  sides.input = nullptr;
}

}  // namespace rpkt
