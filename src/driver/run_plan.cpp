#include "driver/run_plan.h"

#include <algorithm>

#include "common/fatal.h"
#include "driver/buffer_size.h"
#include "driver/chunk_io.h"
#include "engine/frame_count.h"
#include "engine/select_converter.h"
#include "formats/containers.h"
#include "platform/memory.h"

namespace rpkt {
namespace {

// The whole chunks that can be copied inside the kernel: none unless the
// samples pass unchanged between two regular files (file_copy, behind a
// WAV header too), in frames that the chunks hold whole (not the 3 or 6
// bytes of 24-bit frames), so that the loop goes on after the copy at a
// frame's start. A WAV output's limit is left to the loop, which fails at
// the chunk that passes it.
uint64_t kernel_copy_chunks(const ConvSettings& settings, const RunPlan& plan,
                            const File& output, bool output_stream) {
  const InputExtent& input = plan.input;
  const int32_t frame =
      frame_bytes(settings.coding[kInputSide], settings.channels[kInputSide]);
  if (!converter_is_identity(settings) || kChunkSize % frame != 0 ||
      !input.regular || input.start < 0 || output_stream ||
      file_regular_size(output) < 0)
    return 0;
  return std::min(input.bytes, plan.max_total) / kChunkSize;
}

}  // namespace

InputExtent measure_input(const File& input, DataLength length) {
  InputExtent extent;
  extent.start = file_position(input);
  const int64_t size = file_regular_size(input);
  extent.regular = size >= 0;
  // A length to the end of the file is, on a stream, a size not known.
  extent.bytes = length.bytes == kToEndOfFile ? kSizeUnknown : length.bytes;
  if (extent.regular && extent.start >= 0 && extent.start <= size) {
    const uint64_t rest = static_cast<uint64_t>(size - extent.start);
    extent.bytes = std::min(length.bytes, rest);
  }
  if (length.real) extent.promised = length.bytes;
  return extent;
}

InputExtent decoded_input(uint64_t sample_bytes, bool regular) {
  InputExtent extent;
  extent.bytes = sample_bytes;
  extent.regular = regular && sample_bytes != kSizeUnknown;
  return extent;
}

RunPlan plan_run(const ConvSettings& settings, const InputExtent& input,
                 const File& output, FormatCode output_code,
                 const OutputStart& start) {
  const Container& row = *container_for(output_code);
  RunPlan plan;
  plan.input = input;
  // A pipe on either side moves smaller blocks, four of which it holds.
  const bool streams = !input.regular || start.stream;
  plan.block =
      block_for_input(input.bytes, streams ? kStreamBlock : kReadBlock);
  plan.chunk_output_max = output_buffer_size(settings);
  plan.output_area = output_area_bytes(plan.block, plan.chunk_output_max);
  plan.output_start =
      row.header_size != nullptr ? row.header_size(settings) : 0;
  plan.max_total = row.max_data_length != nullptr
                       ? row.max_data_length(settings)
                       : UINT64_MAX;
  // An output encoded on the way never passes its samples unchanged.
  plan.copy_chunks =
      row.write_samples != nullptr
          ? 0
          : kernel_copy_chunks(settings, plan, output, start.stream);
  plan.announced =
      row.has_header && start.stream && start.input_bytes != kSizeUnknown;
  if (plan.announced)
    plan.announced_total = output_bytes_for(settings, start.input_bytes);
  plan.final_header = row.end_failed_run != nullptr && !start.stream;
  plan.output = &row;
  return plan;
}

// On pages, so that the kernel's copies between the page cache and the
// buffers run on aligned addresses: whole runs measured 10 to 20% faster
// than with malloc's 16-byte alignment.
void allocate_buffers(const RunPlan& plan, RunResources& resources) {
  resources.input_buffer = memory_allocate_pages(plan.block);
  if (resources.input_buffer == nullptr) fatal(Text::kNoMemory);
  resources.output_buffer = memory_allocate_pages(plan.output_area);
  if (resources.output_buffer == nullptr) fatal(Text::kNoMemory);
}

}  // namespace rpkt
