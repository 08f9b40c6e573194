#include "driver/file_run.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/failure_detail.h"
#include "common/fatal.h"
#include "driver/convert_files.h"
#include "driver/failure_text.h"
#include "driver/output_name.h"
#include "driver/report.h"
#include "driver/run_plan.h"
#include "formats/containers.h"
#include "formats/extension_table.h"
#include "formats/input_head.h"
#include "formats/resolve.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "platform/system_error.h"

namespace rpkt {
namespace {

// The name of standard input or output.
constexpr const char* kStandardName = "-";

// How many read blocks a pipe on either side is made to hold.
constexpr size_t kPipeBlocks = 4;

struct OpenedInput {
  FormatCode code;           // as the first bytes or else the name tell
  DataLength data_length;    // as resolution returned it
  InputHead head;            // a headerless stream's first samples, read ahead
  bool passed_over = false;  // the run's filter leaves it: nothing resolved
};

bool passes_over(const InputFilter* filter, FormatCode code) {
  if (filter == nullptr) return false;
  if (code == kNoFormat) return filter->known_only;
  return !filter->formats.empty() &&
         std::find(filter->formats.begin(), filter->formats.end(), code) ==
             filter->formats.end();
}

OpenedInput open_and_resolve_input(FileRun& run) {
  ConvSettings& settings = run.settings;
  RunResources& resources = run.resources;
  const CommandLine& line = run.line;
  File& input = resources.input;
  const char* name = nullptr;  // standard input has none
  if (!is_standard(line.input_name)) {
    if (!file_open(input, line.input_name.c_str(), OpenMode::kRead))
      fatal(Text::kInputOpen);
    name = line.input_name.c_str();
  } else {
    // A folder or a terminal holds no samples: refused before the report.
    if (!file_standard_input(input) || file_is_terminal(input))
      fatal(Text::kInputOpen);
    // A stream in a named format is read as that format, never sniffed.
    if (line.input_name != kStandardName) {
      const FormatCode code = classify_extension(line.input_name);
      return {
          code,
          resolve_input_side(settings, code, input, resources.sides, run.tags),
          InputHead()};
    }
  }
  OpenedInput opened{kNoFormat, DataLength(), InputHead()};
  opened.code = tell_input_format(input, name, opened.head);
  if (passes_over(run.filter, opened.code)) {
    opened.passed_over = true;
    return opened;
  }
  opened.data_length = resolve_input_side(
      settings, opened.code, input, resources.sides, run.tags, &opened.head);
  return opened;
}

// An input that its row decodes has the extent of its decoded samples.
InputExtent extent_of(const OpenedInput& input, const File& file,
                      const ContainerSides& sides) {
  const Container& row = *reading_row(input.code, sides);
  InputExtent extent;
  if (row.read_samples != nullptr) {
    extent =
        decoded_input(input.data_length.bytes, file_regular_size(file) >= 0);
  } else {
    extent = measure_input(file, input.data_length);
    if (row.texts.cut_short != kNoText)
      extent.cut_short_text = row.texts.cut_short;
    extent.ahead = input.head.bytes;
    extent.ahead_size = input.head.size;
  }
  extent.container = &row;
  return extent;
}

// A guarded name (driver/output_name.h) never replaces what is there: it
// is looked for first, and created only where nothing took it meanwhile.
// The output naming the input itself is refused before that, whatever
// the name, since creating it would truncate the input.
void open_output(const CommandLine& line, const File& input, File& output,
                 bool guarded) {
  if (writes_standard_output(line)) {
    file_standard_output(output);
    if (file_same_file(input, output)) fatal(Text::kSameFile);
    return;
  }
  const char* name = line.output_name.c_str();
  if (file_same_as(input, name)) fatal(Text::kSameFile);
  if (guarded && file_name_exists(name)) fatal(Text::kOutputExists);
  if (!file_open(output, name,
                 guarded ? OpenMode::kWriteNew : OpenMode::kWriteTruncate))
    fatal(guarded && file_name_exists(name) ? Text::kOutputExists
                                            : Text::kOutputOpen);
  // Samples are never sent to a terminal (/dev/tty, CON).
  if (file_is_terminal(output)) fatal(Text::kOutputOpen);
}

// The whole sequence; fatal ends it anywhere. False when the input was
// passed over.
bool convert_the_file(FileRun& run) {
  ConvSettings& settings = run.settings;
  RunResources& resources = run.resources;
  CommandLine& line = run.line;
  // The reason of a call that failed in another run, or a reader's detail
  // noted there, is none of this one's.
  system_error_forget();
  note_failure_detail({});
  run.subjects.note(FailureSubject::kInput, line.input_name);
  run.subjects.note(FailureSubject::kOutput, line.output_name);
  // Samples are never sent to a terminal, and nothing is read first.
  if (writes_standard_output(line)) {
    File standard_output;
    file_standard_output(standard_output);
    if (file_is_terminal(standard_output)) fatal(Text::kOutputOpen);
  }

  const OpenedInput input = open_and_resolve_input(run);
  if (input.passed_over) return false;
  const InputExtent extent = extent_of(input, resources.input, resources.sides);
  print_report(settings, kInputSide, line.input_name);

  const OutputNaming naming = name_the_output(line, input.code, settings);
  const FormatCode output_code = naming.code;
  run.subjects.note(FailureSubject::kOutput, line.output_name);
  check_output_channels(settings, output_code);
  const Container* output_row = container_for(output_code);
  if (output_row != nullptr && output_row->require_writer != nullptr)
    output_row->require_writer();
  if (run.gate != nullptr && !run.gate->admit(line.output_name))
    fatal(Text::kOutputExists);
  open_output(line, resources.input, resources.output, naming.guarded);
  // Standard output is written strictly in order even when it is a regular
  // file, so that an appending or shared descriptor never sees a write at
  // offset 0.
  OutputStart start;
  start.stream =
      writes_standard_output(line) || file_is_stream(resources.output);
  if (extent.regular) start.input_bytes = extent.bytes;
  resolve_output_side(settings, output_code, resources.output, resources.sides,
                      run.tags, start);
  print_report(settings, kOutputSide, line.output_name);

  const RunPlan plan =
      plan_run(settings, extent, resources.output, output_code, start);
  allocate_buffers(plan, resources);
  // A pipe of the default 64 KiB takes a block in four writes and wakes
  // its reader for each; one that holds a single block still makes the
  // program at the other end wait while rpkt converts it. Four blocks let
  // both sides run: "cat X.WAV | rpkt - X.S44" measured 0.5 times the
  // time of cat | cat with them, 0.9 to 1.3 times with one.
  file_fit_pipe(resources.input, kPipeBlocks * plan.block);
  file_fit_pipe(resources.output, kPipeBlocks * plan.block);
  process_catch_interrupts();
  const uint64_t total = convert_files(settings, resources, plan, run.progress);
  if (plan.output->finish != nullptr)
    plan.output->finish(settings, resources.output, resources.sides, total,
                        run.tags, start);
  // A close can be the first to report that data never reached the disk.
  if (!file_close(resources.output)) fatal(Text::kOutputWrite);
  return true;
}

// Every sample byte of a headerless input's extent into `samples`: those
// read ahead, then the file's. The piece starts on a page, as the run's
// buffers do: the kernel's copy into a buffer at malloc's 16-byte
// alignment took five times as long on some hosts.
uint64_t read_samples(File& input, const InputExtent& extent,
                      const SampleSink& samples) {
  constexpr size_t kPiece = size_t{1} << 20;
  const std::unique_ptr<uint8_t, void (*)(uint8_t*)> piece(
      memory_allocate_pages(kPiece), memory_free);
  if (piece == nullptr) fatal(Text::kNoMemory);
  uint64_t left = extent.bytes;
  uint64_t read = 0;
  if (extent.ahead_size > 0) {
    const size_t taken = left < extent.ahead_size ? static_cast<size_t>(left)
                                                  : extent.ahead_size;
    samples(extent.ahead, taken);
    read += taken;
    if (left != kSizeUnknown) left -= taken;
  }
  while (left > 0 && !process_stop_requested()) {
    const size_t wanted = left < kPiece ? static_cast<size_t>(left) : kPiece;
    const Transfer t = file_read_into(input, piece.get(), wanted);
    if (t.failed) fatal(Text::kInputRead);
    if (t.done == 0) break;
    samples(piece.get(), t.done);
    read += t.done;
    if (left != kSizeUnknown) left -= t.done;
  }
  return read;
}

// False when the input was passed over.
bool describe_the_file(FileRun& run, InputDescription& description,
                       const SampleSink* samples) {
  system_error_forget();
  note_failure_detail({});
  run.subjects.note(FailureSubject::kInput, run.line.input_name);
  const OpenedInput input = open_and_resolve_input(run);
  if (input.passed_over) return false;
  const InputExtent extent =
      extent_of(input, run.resources.input, run.resources.sides);
  description.code = input.code;
  const Container* named = container_for(input.code);
  description.container = named != nullptr ? named : extent.container;
  description.decoded = extent.container->read_samples != nullptr;
  description.sample_bytes = extent.bytes;
  // A row without a signature is chosen by the name alone: its bytes are
  // the samples, and nothing in them gives their layout.
  description.headerless = description.container->signed_by == nullptr;
  if (samples != nullptr && description.headerless)
    description.sample_bytes =
        read_samples(run.resources.input, extent, *samples);
  return true;
}

}  // namespace

RunOutcome describe_file(FileRun& run, InputDescription& description,
                         const SampleSink* samples) {
  RunOutcome outcome;
  bool described = true;
  const std::optional<Text> failure = catch_failure(
      [&] { described = describe_the_file(run, description, samples); });
  if (failure)
    outcome = {RunEnd::kFailed, *failure};
  else if (!described)
    outcome.end = RunEnd::kPassedOver;
  else if (process_stop_requested())
    outcome.end = RunEnd::kInterrupted;
  release_run_resources(run.resources);
  return outcome;
}

RunOutcome run_file(FileRun& run) {
  RunOutcome outcome;
  bool converted = true;
  const std::optional<Text> failure =
      catch_failure([&] { converted = convert_the_file(run); });
  if (failure) {
    progress_interrupt(run.progress);
    console_write(failure_text(*failure, run.subjects));
    outcome = {RunEnd::kFailed, *failure};
  } else if (!converted) {
    outcome.end = RunEnd::kPassedOver;
  } else if (process_stop_requested()) {
    outcome.end = RunEnd::kInterrupted;
  }
  // A FLAC output that failed is finished here.
  release_run_resources(run.resources);
  return outcome;
}

}  // namespace rpkt
