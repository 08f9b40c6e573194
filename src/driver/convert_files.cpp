#include "driver/convert_files.h"

#include <cstring>

#include "common/fatal.h"
#include "driver/chunk_io.h"
#include "driver/progress.h"
#include "engine/band_limited.h"
#include "engine/select_converter.h"
#include "formats/container.h"
#include "platform/process.h"

namespace rpkt {
namespace {

// The run's files, through the decoder or encoder of a side's row where it
// has one. Reads stop at the end of the input's extent: the end of the
// file as measured, of the bytes a WAV's data chunk holds, or of a FLAC's
// total.
class FileHost : public ChunkHost {
 public:
  FileHost(RunResources& resources, const RunPlan& plan, Progress& progress)
      : input_(resources.input),
        output_(resources.output),
        sides_(resources.sides),
        read_samples_(plan.input.container != nullptr
                          ? plan.input.container->read_samples
                          : nullptr),
        write_samples_(plan.output->write_samples),
        input_start_(static_cast<uint64_t>(plan.input.start)),
        output_start_(plan.output_start),
        extent_(plan.input.bytes),
        left_(plan.input.bytes),
        ahead_(plan.input.ahead),
        ahead_left_(plan.input.ahead_size),
        progress_(progress) {}

  Transfer read(uint8_t* into, size_t count) override {
    const size_t wanted = within_extent(count);
    const size_t ahead = take_ahead(into, wanted);
    Transfer t = read_samples_ != nullptr
                     ? read_samples_(sides_, into + ahead, wanted - ahead)
                     : file_read_into(input_, into + ahead, wanted - ahead);
    t.done += ahead;
    used(t.done);
    return t;
  }
  Transfer write(const uint8_t* from, size_t count) override {
    if (write_samples_ != nullptr) return write_samples_(sides_, from, count);
    return file_write_from(output_, from, count);
  }
  Transfer copy(size_t count) override {
    const Transfer t = file_copy(input_, output_, within_extent(count));
    used(t.done);
    return t;
  }
  SeekEnd seek_samples(uint64_t offset) override {
    if (extent_ != kSizeUnknown) left_ = extent_ - offset;
    if (!file_truncate(output_, output_start_ + offset))
      return SeekEnd::kOutputFailed;
    if (!file_seek(input_, input_start_ + offset)) return SeekEnd::kInputFailed;
    if (!file_seek(output_, output_start_ + offset))
      return SeekEnd::kOutputFailed;
    return SeekEnd::kDone;
  }
  void mark(uint64_t done) override { progress_chunk(progress_, done); }
  void marks_released() override { progress_flush(progress_); }
  bool stop_requested() override { return process_stop_requested(); }

 private:
  size_t within_extent(size_t count) const {
    return left_ < count ? static_cast<size_t>(left_) : count;
  }
  void used(size_t count) {
    if (left_ != kSizeUnknown) left_ -= count;
  }
  // The sample bytes read ahead of the file, first.
  size_t take_ahead(uint8_t* into, size_t count) {
    const size_t taken = ahead_left_ < count ? ahead_left_ : count;
    if (taken > 0) std::memcpy(into, ahead_, taken);
    ahead_ += taken;
    ahead_left_ -= taken;
    return taken;
  }

  File& input_;
  File& output_;
  ContainerSides& sides_;
  decltype(Container::read_samples) read_samples_;
  decltype(Container::write_samples) write_samples_;
  uint64_t input_start_;
  uint64_t output_start_;
  uint64_t extent_;
  uint64_t left_;
  const uint8_t* ahead_;
  size_t ahead_left_;
  Progress& progress_;
};

// A run that fails once its output was started keeps a valid file: the
// output is cut to the whole frames in it, and its row rewrites a header
// that holds the length for them (a FLAC output's stream is finished when
// the run's resources are released). All quietly, since the failure keeps
// its own message.
[[noreturn]] void fail_keeping_frames(const ConvSettings& settings,
                                      RunResources& resources,
                                      const RunPlan& plan, uint64_t written,
                                      Text message) {
  if (plan.final_header) {
    const uint64_t frame = static_cast<uint64_t>(frame_bytes(
        settings.coding[kOutputSide], settings.channels[kOutputSide]));
    const uint64_t whole = written - written % frame;
    file_truncate(resources.output, plan.output_start + whole);
    plan.output->end_failed_run(settings, resources.output, whole);
  }
  fatal(message);
}

}  // namespace

uint64_t convert_files(const ConvSettings& settings, RunResources& resources,
                       const RunPlan& plan, Progress& progress) {
  open_band_limited(settings, resources.band_stage);
  ChunkJob job;
  job.convert = select_chunk_converter(settings);
  job.state.band_stage = resources.band_stage;
  job.block = plan.block;
  job.chunk_output_max = plan.chunk_output_max;
  job.output_start = plan.output_start;
  job.max_total = plan.max_total;
  job.copy_chunks = plan.copy_chunks;

  progress_begin(progress,
                 plan.input.regular ? plan.input.bytes : kSizeUnknown);
  FileHost host(resources, plan, progress);
  const LoopResult result =
      run_chunks(host, job, resources.input_buffer, resources.output_buffer);
  auto fail = [&](Text message) {
    fail_keeping_frames(settings, resources, plan, result.written, message);
  };
  if (result.end == LoopEnd::kReadFailed) fail(Text::kInputRead);
  if (result.end != LoopEnd::kDone) fail(Text::kOutputWrite);
  // A decoded input ends at a decoding failure, with every frame before it
  // written, and only then fails, with the marks a read failure leaves.
  const Container* input_row = plan.input.container;
  Text failure = Text::kInputRead;
  if (input_row != nullptr && input_row->read_failed != nullptr &&
      input_row->read_failed(resources.sides, failure))
    fail(failure);
  // After a stop the input is meant to end short.
  const bool stopped = process_stop_requested();
  const InputExtent& input = plan.input;
  if (input.promised != kSizeUnknown && result.input_done < input.promised &&
      !stopped)
    fail(input.cut_short_text);
  // An input shorter than its size said.
  if (plan.announced && !stopped && result.total < plan.announced_total)
    fail(Text::kInputRead);
  progress_end(progress, result.input_done, !stopped);
  return result.total;
}

}  // namespace rpkt
