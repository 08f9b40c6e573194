#include "driver/convert_files.h"

#include <algorithm>

#include "common/fatal.h"
#include "driver/buffer_size.h"
#include "driver/chunk_io.h"
#include "driver/progress.h"
#include "engine/frame_count.h"
#include "engine/specialised.h"
#include "formats/wav_header.h"
#include "platform/process.h"

namespace rpkt {
namespace {

// The run's files. Reads stop at the end of the input's sample bytes: the
// end of the file, or of the input_left bytes a WAV's data chunk holds.
class FileHost : public ChunkHost {
 public:
  FileHost(ConvSettings& settings, uint64_t input_start, uint64_t output_start)
      : settings_(settings),
        input_start_(input_start),
        output_start_(output_start),
        left_at_start_(settings.input_left) {}

  Transfer read(uint8_t* into, size_t count) override {
    const Transfer t =
        file_read_into(settings_.input, into, within_data(count));
    used(t.done);
    return t;
  }
  Transfer write(const uint8_t* from, size_t count) override {
    return file_write_from(settings_.output, from, count);
  }
  Transfer copy(size_t count) override {
    const Transfer t =
        file_copy(settings_.input, settings_.output, within_data(count));
    used(t.done);
    return t;
  }
  bool seek_samples(uint64_t offset) override {
    if (left_at_start_ != kToEndOfFile)
      settings_.input_left = left_at_start_ - offset;
    return file_seek(settings_.input, input_start_ + offset) &&
           file_seek(settings_.output, output_start_ + offset);
  }
  void mark(uint64_t done) override { progress_chunk(done); }
  bool stop_requested() override { return process_stop_requested(); }

 private:
  size_t within_data(size_t count) const {
    return settings_.input_left < count
               ? static_cast<size_t>(settings_.input_left)
               : count;
  }
  void used(size_t count) {
    if (settings_.input_left != kToEndOfFile) settings_.input_left -= count;
  }

  ConvSettings& settings_;
  uint64_t input_start_;
  uint64_t output_start_;
  uint64_t left_at_start_;
};

// The whole chunks that can be copied inside the kernel: none unless the
// samples pass unchanged between two regular files at the same place in a
// page (a copy that shifts every byte across pages, behind a WAV header,
// takes the kernel longer than reads and writes do). A WAV output's limit is
// left to the loop, which fails at the chunk that passes it.
uint64_t kernel_copy_chunks(const ConvSettings& settings, int64_t input_start,
                            uint64_t input_bytes, uint64_t output_start,
                            uint64_t max_total, bool output_stream) {
  constexpr uint64_t kPage = 4096;
  if (!converter_is_identity(settings) || input_start < 0 || output_stream ||
      file_remaining(settings.input) < 0 ||
      file_regular_size(settings.output) < 0 ||
      static_cast<uint64_t>(input_start) % kPage != output_start % kPage)
    return 0;
  return std::min(input_bytes, max_total) / kChunkSize;
}

}  // namespace

uint64_t input_sample_bytes(const ConvSettings& settings) {
  const int64_t remaining = file_remaining(settings.input);
  if (remaining < 0)
    return settings.input_left == kToEndOfFile ? kSizeUnknown
                                               : settings.input_left;
  return std::min(settings.input_left, static_cast<uint64_t>(remaining));
}

size_t loop_block(const ConvSettings& settings) {
  return block_for_input(input_sample_bytes(settings));
}

size_t loop_output_bytes(const ConvSettings& settings, size_t block) {
  return output_area_bytes(block, output_buffer_size(settings));
}

uint64_t convert_files(ConvSettings& settings, FormatCode output_code,
                       size_t block, const OutputStart& start) {
  const bool wav = output_code == kFormatWAV;
  const bool announced =
      wav && start.stream && start.input_bytes != kSizeUnknown;
  // The header already sent was made of these bytes: a file that grew
  // since gives no more.
  if (announced) settings.input_left = start.input_bytes;
  const uint64_t output_start = wav ? kWavHeaderSize : 0;
  const int64_t input_start = file_position(settings.input);
  const uint64_t input_bytes = input_sample_bytes(settings);
  ChunkJob job;
  job.convert = select_chunk_converter(settings);
  job.settings = &settings;
  job.block = block;
  job.chunk_output_max = output_buffer_size(settings);
  job.output_start = output_start;
  job.max_total = wav ? kWavMaxDataLength : UINT64_MAX;
  job.copy_chunks =
      kernel_copy_chunks(settings, input_start, input_bytes, output_start,
                         job.max_total, start.stream);

  progress_begin(input_bytes);
  FileHost host(settings, static_cast<uint64_t>(input_start), output_start);
  const LoopResult result =
      run_chunks(host, job, settings.input_buffer, settings.output_buffer);
  if (result.end == LoopEnd::kReadFailed) fatal(Text::kInputRead);
  if (result.end != LoopEnd::kDone) fatal(Text::kOutputWrite);
  // An input shorter than its size said; after a stop the stream is meant
  // to end short.
  if (announced && !process_stop_requested() &&
      result.total < output_bytes_for(settings, start.input_bytes))
    fatal(Text::kInputRead);
  progress_end(result.input_done);
  return result.total;
}

}  // namespace rpkt
