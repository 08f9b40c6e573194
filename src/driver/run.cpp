#include "driver/run.h"

#include <cstring>
#include <string>

#include "common/fatal.h"
#include "driver/arguments.h"
#include "driver/convert_files.h"
#include "driver/failure_text.h"
#include "driver/lifecycle.h"
#include "driver/output_name.h"
#include "driver/report.h"
#include "driver/run_plan.h"
#include "driver/run_resources.h"
#include "driver/terminal_texts.h"
#include "formats/aiff/aiff_side.h"
#include "formats/extension_table.h"
#include "formats/flac_side.h"
#include "formats/resolve.h"
#include "formats/tags/tags.h"
#include "formats/wav_header.h"
#include "formats/wav_side.h"
#include "platform/console.h"
#include "platform/process.h"

namespace rpkt {
namespace {

// Static so that shutdown, which may end the process from anywhere, finds
// them alive.
ConvSettings g_settings;
RunResources g_resources;
CommandLine g_line;
Tags g_tags;

// The name of standard input or output.
constexpr const char* kStandardName = "-";

// How many read blocks a pipe on either side is made to hold.
constexpr size_t kPipeBlocks = 4;

// Standard input is told apart by its first bytes: one of the forms a
// named WAV file may start with, FLAC's "fLaC", or "FORM" with "AIFF" or
// "AIFC" at byte 8. Anything else, a short stream included, is no WAV
// header. Returns the code and sets `got` to the bytes read.
FormatCode sniff_standard_input(File& input, uint8_t (&head)[12], size_t& got) {
  const int64_t first = file_read(input, head, 4);
  if (first < 0) fatal(Text::kInputRead);
  got = static_cast<size_t>(first);
  if (got == 4)
    for (const char* form : {"RIFF", "RF64", "BW64", "RIFX"})
      if (std::memcmp(head, form, 4) == 0) return kFormatWAV;
  if (got == 4 && std::memcmp(head, "fLaC", 4) == 0) return kFormatFLAC;
  if (got == 4 && std::memcmp(head, "FORM", 4) == 0) {
    const int64_t rest = file_read(input, head + 4, 8);
    if (rest < 0) fatal(Text::kInputRead);
    got += static_cast<size_t>(rest);
    if (got == 12 && (std::memcmp(head + 8, "AIFF", 4) == 0 ||
                      std::memcmp(head + 8, "AIFC", 4) == 0))
      return kFormatAIFF;
  }
  fatal(Text::kWavHeader);
}

struct OpenedInput {
  FormatCode code;       // as the name or the first bytes tell
  uint64_t data_length;  // as resolution returned it
};

OpenedInput open_and_resolve_input(ConvSettings& settings,
                                   RunResources& resources) {
  File& input = resources.input;
  if (!is_standard(g_line.input_name)) {
    if (!file_open(input, g_line.input_name.c_str(), OpenMode::kRead))
      fatal(Text::kInputOpen);
    const FormatCode code = classify_extension(g_line.input_name);
    return {code,
            resolve_input_side(settings, code, input, resources.flac, g_tags)};
  }
  file_standard_input(input);
  if (file_is_terminal(input)) fatal(Text::kInputOpen);
  // A stream in a named format is read as that format, never sniffed.
  if (g_line.input_name != kStandardName) {
    const FormatCode code = classify_extension(g_line.input_name);
    return {code,
            resolve_input_side(settings, code, input, resources.flac, g_tags)};
  }
  uint8_t head[12];
  size_t got = 0;
  const FormatCode code = sniff_standard_input(input, head, got);
  return {code, resolve_input_side(settings, code, input, resources.flac,
                                   g_tags, head, got)};
}

// A FLAC input's extent is that of its decoded samples.
InputExtent extent_of(const OpenedInput& input, const File& file) {
  if (input.code == kFormatFLAC)
    return decoded_input(input.data_length, file_regular_size(file) >= 0);
  return measure_input(file, input.data_length);
}

// A name that rpkt made (`guarded`) never replaces what is there: it is
// looked for first, and created only where nothing took it meanwhile.
void open_output(const File& input, File& output, bool guarded) {
  if (is_standard(g_line.output_name)) {
    file_standard_output(output);
    if (file_same_file(input, output)) fatal(Text::kSameFile);
    return;
  }
  const char* name = g_line.output_name.c_str();
  if (guarded && file_name_exists(name)) fatal(Text::kOutputExists);
  // Creating the output truncates it: never do that to the input itself.
  if (file_same_as(input, name)) fatal(Text::kSameFile);
  if (file_open(output, name,
                guarded ? OpenMode::kWriteNew : OpenMode::kWriteTruncate))
    return;
  fatal(guarded && file_name_exists(name) ? Text::kOutputExists
                                          : Text::kOutputOpen);
}

}  // namespace

void run(int argc, char** argv) {
  process_prepare();
  ConvSettings& settings = g_settings;
  RunResources& resources = g_resources;
  attach_run(&resources);
  if (output_is_standard(argc, argv)) console_use_standard_error();
  if (console_is_terminal()) choose_terminal_texts();
  if (argc <= 1) print_usage();

  read_command_line(argc, argv, settings, g_line);
  const int names_seen = g_line.names_seen;
  if (names_seen == 0) print_usage();
  if (names_seen == 1)
    g_line.output_name =
        is_standard(g_line.input_name) ? kStandardName : g_line.input_name;
  note_failure_subject(FailureSubject::kInput, g_line.input_name);
  note_failure_subject(FailureSubject::kOutput, g_line.output_name);
  // Samples are never sent to a terminal, and nothing is read first.
  if (is_standard(g_line.output_name)) {
    File standard_output;
    file_standard_output(standard_output);
    if (file_is_terminal(standard_output)) fatal(Text::kOutputOpen);
  }

  const OpenedInput input = open_and_resolve_input(settings, resources);
  const InputExtent extent = extent_of(input, resources.input);
  print_report(settings, kInputSide, g_line.input_name);

  const OutputNaming naming = name_the_output(g_line, input.code, settings);
  const FormatCode output_code = naming.code;
  note_failure_subject(FailureSubject::kOutput, g_line.output_name);
  if (output_code == kFormatFLAC) require_flac();
  open_output(resources.input, resources.output, naming.made && !g_line.force);
  // Standard output is written strictly in order even when it is a regular
  // file, so that an appending or shared descriptor never sees a write at
  // offset 0.
  OutputStart start;
  start.stream =
      is_standard(g_line.output_name) || file_is_stream(resources.output);
  if (extent.regular) start.input_bytes = extent.bytes;
  resolve_output_side(settings, output_code, resources.output, resources.flac,
                      g_tags, start);
  print_report(settings, kOutputSide, g_line.output_name);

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
  const uint64_t total = convert_files(settings, resources, plan);
  if (output_code == kFormatWAV)
    finish_wav_output(settings, resources.output, total, g_tags, start);
  if (output_code == kFormatFLAC) finish_flac_output(resources.flac);
  if (output_code == kFormatAIFF)
    finish_aiff_output(settings, resources.output, total, start.stream);
  // A close can be the first to report that data never reached the disk.
  if (!file_close(resources.output)) fatal(Text::kOutputWrite);
  if (process_stop_requested()) {
    console_write(text_bytes(Text::kInterrupted));
    end_interrupted();
  }
  shutdown(0);
}

}  // namespace rpkt
