// FLAC inputs read by the FLAC reader from any bytes, against libFLAC's own
// decoder run here on the same bytes.
//
// Layout of an input: one byte that picks the size of the reader's reads,
// then the file. The model decodes the file frame by frame, keeps the
// frames that come before the first error (and before the first frame whose
// channels or width are not STREAMINFO's), and lays their samples out by
// the rules of the format: in the whole bytes that hold the width, scaled
// up by a shift to fill them, low byte first. The reader must agree on
// whether the header is usable, must hand out exactly those bytes whatever
// its read size, and must fail exactly when the model saw an error or fewer
// frames than STREAMINFO's total. Frames past a non-zero total are beyond
// what the stream declares: libFLAC may end the stream at the total or go
// on, so there the reader need only hand out a prefix of the model's bytes
// (a run reads a FLAC input only up to its total). The comments and the
// pictures must be those that libFLAC reads from a file that opens with
// "fLaC" when asked for them alone, and none when it finds one damaged.
#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "check.h"
#include "formats/flac/flac_reader.h"
#include "memory_file.h"

namespace {

constexpr size_t kReadSizes[] = {1, 3, 4096, 16384, 65536, 262144};

struct Model {
  MemoryFile memory{nullptr, 0};
  bool have_info = false;
  uint32_t channels = 0;
  uint32_t bits = 0;
  uint64_t total = 0;
  bool error = false;
  uint64_t frames = 0;
  std::vector<uint8_t> bytes;
};

// The sample in the bytes that hold its width, in 64-bit arithmetic, so
// that no shift here is undefined whatever libFLAC hands over.
void put_narrowed(std::vector<uint8_t>& out, int64_t sample, uint32_t bits) {
  const uint32_t bytes = (bits + 7) / 8;
  const int64_t value = sample * (int64_t{1} << (8 * bytes - bits));
  for (uint32_t b = 0; b < bytes; ++b)
    out.push_back(static_cast<uint8_t>((value >> (8 * b)) & 0xFF));
}

// libFLAC's read callback for either model, from the model's memory file.
template <typename M>
FLAC__StreamDecoderReadStatus model_read(const FLAC__StreamDecoder*,
                                         FLAC__byte buffer[], size_t* bytes,
                                         void* data) {
  M& m = *static_cast<M*>(data);
  *bytes = static_cast<size_t>(read_memory(&m.memory, buffer, *bytes));
  return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                     : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderWriteStatus model_frame(const FLAC__StreamDecoder*,
                                           const FLAC__Frame* frame,
                                           const FLAC__int32* const planes[],
                                           void* data) {
  Model& m = *static_cast<Model*>(data);
  if (m.error || frame->header.channels != m.channels ||
      frame->header.bits_per_sample != m.bits) {
    m.error = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  for (uint32_t i = 0; i < frame->header.blocksize; ++i)
    for (uint32_t c = 0; c < m.channels; ++c)
      put_narrowed(m.bytes, planes[c][i], m.bits);
  m.frames += frame->header.blocksize;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void model_metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* b,
                    void* data) {
  Model& m = *static_cast<Model*>(data);
  m.have_info = true;
  m.channels = b->data.stream_info.channels;
  m.bits = b->data.stream_info.bits_per_sample;
  m.total = b->data.stream_info.total_samples;
}

void model_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus,
                 void* data) {
  static_cast<Model*>(data)->error = true;
}

// Decodes the whole file; false when libFLAC stopped early on its own.
bool run_model(Model& m) {
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  FUZZ_CHECK(decoder != nullptr);
  FUZZ_CHECK(FLAC__stream_decoder_init_stream(
                 decoder, &model_read<Model>, nullptr, nullptr, nullptr,
                 nullptr, &model_frame, &model_metadata, &model_error,
                 &m) == FLAC__STREAM_DECODER_INIT_STATUS_OK);
  const bool metadata =
      FLAC__stream_decoder_process_until_end_of_metadata(decoder);
  const bool header_error = m.error;
  bool whole = metadata;
  while (whole && FLAC__stream_decoder_get_state(decoder) !=
                      FLAC__STREAM_DECODER_END_OF_STREAM)
    whole = FLAC__stream_decoder_process_single(decoder);
  FLAC__stream_decoder_delete(decoder);
  m.error = m.error || !whole;
  return metadata && !header_error;
}

struct TagModel {
  MemoryFile memory{nullptr, 0};
  std::vector<std::string> comments;
  size_t pictures = 0;
  bool damaged = false;
};

FLAC__StreamDecoderWriteStatus tags_frame(const FLAC__StreamDecoder*,
                                          const FLAC__Frame*,
                                          const FLAC__int32* const[], void*) {
  return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
}

void tags_metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* b,
                   void* data) {
  TagModel& m = *static_cast<TagModel*>(data);
  if (b->type == FLAC__METADATA_TYPE_PICTURE) ++m.pictures;
  if (b->type != FLAC__METADATA_TYPE_VORBIS_COMMENT) return;
  for (uint32_t i = 0; i < b->data.vorbis_comment.num_comments; ++i)
    m.comments.emplace_back(
        reinterpret_cast<const char*>(b->data.vorbis_comment.comments[i].entry),
        b->data.vorbis_comment.comments[i].length);
}

void tags_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus,
                void* data) {
  static_cast<TagModel*>(data)->damaged = true;
}

// The comments and pictures of a file that opens with "fLaC", as libFLAC
// reads them when asked for them alone; none when a block is damaged.
TagModel run_tag_model(const uint8_t* data, size_t size) {
  TagModel m;
  m.memory = {data, size};
  if (size < 4 || std::memcmp(data, "fLaC", 4) != 0) return m;
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  FUZZ_CHECK(decoder != nullptr);
  FLAC__stream_decoder_set_metadata_ignore(decoder,
                                           FLAC__METADATA_TYPE_STREAMINFO);
  FLAC__stream_decoder_set_metadata_respond(decoder,
                                            FLAC__METADATA_TYPE_VORBIS_COMMENT);
  FLAC__stream_decoder_set_metadata_respond(decoder,
                                            FLAC__METADATA_TYPE_PICTURE);
  FUZZ_CHECK(FLAC__stream_decoder_init_stream(
                 decoder, &model_read<TagModel>, nullptr, nullptr, nullptr,
                 nullptr, &tags_frame, &tags_metadata, &tags_error,
                 &m) == FLAC__STREAM_DECODER_INIT_STATUS_OK);
  FLAC__stream_decoder_process_until_end_of_metadata(decoder);
  FLAC__stream_decoder_delete(decoder);
  if (m.damaged) {
    m.comments.clear();
    m.pictures = 0;
  }
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t piece = kReadSizes[data[0] % 6];
  Model model;
  model.memory = {data + 1, size - 1};
  const bool header_ok = run_model(model) && model.have_info &&
                         model.bits >= 4 && model.bits <= 32;

  MemoryFile memory{data + 1, size - 1};
  rpkt::FlacReader reader({&read_memory, &memory});
  const rpkt::FlacOpen opened = reader.open();
  FUZZ_CHECK(opened != rpkt::FlacOpen::kReadError &&
             opened != rpkt::FlacOpen::kNoMemory);
  FUZZ_CHECK((opened != rpkt::FlacOpen::kBadHeader) == header_ok);
  if (!header_ok) return 0;
  // Every count FLAC holds, 1 to 8, is read.
  FUZZ_CHECK(opened == rpkt::FlacOpen::kOk);
  FUZZ_CHECK(reader.info().total_frames == model.total);
  const TagModel tags = run_tag_model(data + 1, size - 1);
  FUZZ_CHECK(reader.comments() == tags.comments);
  FUZZ_CHECK(reader.pictures().size() == tags.pictures);

  std::vector<uint8_t> got;
  std::vector<uint8_t> buffer(piece);
  rpkt::Transfer t{piece, false};
  while (t.done == piece && !t.failed) {
    t = reader.read(buffer.data(), piece);
    got.insert(got.end(), buffer.begin(), buffer.begin() + t.done);
  }
  const uint64_t frame_bytes =
      uint64_t{model.channels} * (model.bits <= 8 ? 1u : 2u);
  if (model.total != 0 && got.size() >= model.total * frame_bytes) {
    FUZZ_CHECK(got.size() <= model.bytes.size() &&
               std::equal(got.begin(), got.end(), model.bytes.begin()));
    return 0;
  }
  const bool short_of_total = model.total != 0 && model.frames < model.total;
  FUZZ_CHECK(got == model.bytes);
  FUZZ_CHECK(t.failed == (model.error || short_of_total));
  FUZZ_CHECK(reader.failed() == t.failed);
  return 0;
}
