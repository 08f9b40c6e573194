#include "driver/run.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/fatal.h"
#include "driver/buffer_size.h"
#include "driver/convert_files.h"
#include "driver/lifecycle.h"
#include "driver/options.h"
#include "driver/progress.h"
#include "driver/report.h"
#include "formats/extension_table.h"
#include "formats/path.h"
#include "formats/resolve.h"
#include "formats/wav_header.h"
#include "formats/wav_side.h"
#include "platform/console.h"
#include "platform/process.h"

namespace rpkt {
namespace {

// Static so that shutdown, which may end the process from anywhere, finds
// them alive.
ConvSettings g_settings;
std::string g_input_name;
std::string g_output_name;

// The name of standard input or output.
constexpr const char* kStandardName = "-";

bool is_standard(const std::string& name) { return name == kStandardName; }

// Buffers start on a page, so that the kernel copies between the page
// cache and them run on aligned addresses: whole runs measured 10 to 20%
// faster than with malloc's 16-byte alignment.
uint8_t* allocate(size_t size) {
  constexpr size_t kPage = 4096;
  void* block = std::aligned_alloc(kPage, (size + kPage - 1) / kPage * kPage);
  if (block == nullptr) fatal(Text::kNoMemory);
  return static_cast<uint8_t*>(block);
}

// True when the samples go to standard output: the second name is "-", or
// "-" is the only name. Looked at before anything is printed, since every
// console text then goes to standard error.
bool output_is_standard(int argc, char** argv) {
  const char* names[2] = {nullptr, nullptr};
  int seen = 0;
  for (int i = 1; i < argc && seen < 2; ++i)
    if (!is_option_run(argv[i])) names[seen++] = argv[i];
  if (seen == 2) return std::strcmp(names[1], kStandardName) == 0;
  return seen == 1 && std::strcmp(names[0], kStandardName) == 0;
}

// Returns the number of file names seen: 0, 1 or 2.
int read_arguments(int argc, char** argv, ConvSettings& settings) {
  int names_seen = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (is_option_run(arg)) {
      if (names_seen < 2 &&
          read_option_run(arg, static_cast<StreamSide>(names_seen), settings) ==
              OptionRun::kHelp)
        print_usage();
      continue;
    }
    if (names_seen == 2) fatal(Text::kTooManyNames);
    (names_seen == 0 ? g_input_name : g_output_name) = arg;
    ++names_seen;
  }
  return names_seen;
}

// Standard input is told apart by its first four bytes: a WAV stream's
// form. Anything else, a short stream included, is no WAV header.
FormatCode sniff_standard_input(File& input, uint8_t (&head)[4]) {
  const int64_t got = file_read(input, head, sizeof head);
  if (got < 0) fatal(Text::kInputRead);
  if (got == 4 &&
      (std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0 ||
       std::memcmp(head, "BW64", 4) == 0))
    return kFormatWAV;
  fatal(Text::kWavHeader);
}

// Returns the input's format code, as its name or its first bytes tell.
FormatCode open_and_resolve_input(ConvSettings& settings) {
  if (!is_standard(g_input_name)) {
    if (!file_open(settings.input, g_input_name.c_str(), OpenMode::kRead))
      fatal(Text::kInputOpen);
    const FormatCode code = classify_extension(g_input_name);
    resolve_input_side(settings, code);
    return code;
  }
  file_standard_input(settings.input);
  if (file_is_terminal(settings.input)) fatal(Text::kInputOpen);
  uint8_t head[4];
  const FormatCode code = sniff_standard_input(settings.input, head);
  resolve_input_side(settings, code, head, sizeof head);
  return code;
}

// The output's format code. Standard output is named "-" in the report and
// takes the format that a name without a known extension gets.
FormatCode name_the_output(const ConvSettings& settings, FormatCode input_code,
                           bool derived) {
  if (!is_standard(g_output_name))
    return name_output(g_output_name, input_code, settings, derived);
  std::string scratch = kStandardName;
  return name_output(scratch, input_code, settings, false);
}

void open_output(ConvSettings& settings) {
  if (is_standard(g_output_name)) {
    file_standard_output(settings.output);
    if (file_same_file(settings.input, settings.output)) fatal(Text::kSameFile);
    return;
  }
  // Creating the output truncates it: never do that to the input itself.
  if (file_same_as(settings.input, g_output_name.c_str()))
    fatal(Text::kSameFile);
  if (!file_open(settings.output, g_output_name.c_str(),
                 OpenMode::kWriteTruncate))
    fatal(Text::kOutputOpen);
}

}  // namespace

void run(int argc, char** argv) {
  process_prepare();
  ConvSettings& settings = g_settings;
  attach_run(&settings);
  if (output_is_standard(argc, argv)) console_use_standard_error();
  // A terminal that reads UTF-8 gets readable Japanese; everything else
  // gets the Shift-JIS bytes.
  if (console_is_terminal() && console_charset_is_utf8())
    set_text_encoding(TextEncoding::kUtf8);
  if (argc <= 1) print_usage();

  settings.staging = allocate(kChunkSize);
  const int names_seen = read_arguments(argc, argv, settings);
  if (names_seen == 0) print_usage();
  if (names_seen == 1) {
    g_output_name = g_input_name;
    if (!is_standard(g_output_name)) replace_extension(g_output_name, "");
  }
  // Samples are never sent to a terminal, and nothing is read first.
  if (is_standard(g_output_name)) {
    File standard_output;
    file_standard_output(standard_output);
    if (file_is_terminal(standard_output)) fatal(Text::kOutputOpen);
  }

  const FormatCode input_code = open_and_resolve_input(settings);
  print_report(settings, kInputSide, g_input_name);

  const FormatCode output_code =
      name_the_output(settings, input_code, names_seen == 1);
  open_output(settings);
  // Standard output is written strictly in order even when it is a regular
  // file, so that an appending or shared descriptor never sees a write at
  // offset 0.
  OutputStart start;
  start.stream = is_standard(g_output_name) || file_is_stream(settings.output);
  if (start.stream) start.input_bytes = input_sample_bytes(settings);
  resolve_output_side(settings, output_code, start);
  print_report(settings, kOutputSide, g_output_name);

  const size_t block = loop_block(settings);
  settings.input_buffer = allocate(block);
  settings.output_buffer = allocate(loop_output_bytes(settings, block));

  process_catch_interrupts();
  const uint64_t total = convert_files(settings, output_code, block, start);
  if (output_code == kFormatWAV && !start.stream)
    finish_wav_output(settings, total);
  // A close can be the first to report that data never reached the disk.
  if (!file_close(settings.output)) fatal(Text::kOutputWrite);
  if (process_stop_requested()) {
    console_write(text_bytes(Text::kInterrupted));
    end_interrupted();
  }
  shutdown(0);
}

}  // namespace rpkt
