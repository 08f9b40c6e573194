#include "driver/run.h"

#include <cstdlib>
#include <string>

#include "common/fatal.h"
#include "driver/buffer_size.h"
#include "driver/convert_files.h"
#include "driver/lifecycle.h"
#include "driver/options.h"
#include "driver/report.h"
#include "formats/extension_table.h"
#include "formats/path.h"
#include "formats/resolve.h"
#include "formats/wav_header.h"
#include "formats/wav_side.h"
#include "platform/console.h"

namespace rpkt {
namespace {

// Static so that shutdown, which may end the process from anywhere, finds
// them alive.
ConvSettings g_settings;
std::string g_input_name;
std::string g_output_name;

// Buffers start on a page, so that the kernel copies between the page
// cache and them run on aligned addresses: whole runs measured 10 to 20%
// faster than with malloc's 16-byte alignment.
uint8_t* allocate(size_t size) {
  constexpr size_t kPage = 4096;
  void* block = std::aligned_alloc(kPage, (size + kPage - 1) / kPage * kPage);
  if (block == nullptr) fatal(Text::kNoMemory);
  return static_cast<uint8_t*>(block);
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

}  // namespace

void run(int argc, char** argv) {
  ConvSettings& settings = g_settings;
  attach_run(&settings);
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
    replace_extension(g_output_name, "");
  }

  if (!file_open(settings.input, g_input_name.c_str(), OpenMode::kRead))
    fatal(Text::kInputOpen);
  resolve_input_side(settings, classify_extension(g_input_name));
  print_report(settings, kInputSide, g_input_name);

  const FormatCode output_code =
      name_output(g_output_name, g_input_name, settings, names_seen == 1);
  // Creating the output truncates it: never do that to the input itself.
  if (file_same_as(settings.input, g_output_name.c_str()))
    fatal(Text::kSameFile);
  if (!file_open(settings.output, g_output_name.c_str(),
                 OpenMode::kWriteTruncate))
    fatal(Text::kOutputOpen);
  resolve_output_side(settings, output_code);
  print_report(settings, kOutputSide, g_output_name);

  const size_t block = loop_block(settings);
  settings.input_buffer = allocate(block);
  settings.output_buffer = allocate(loop_output_bytes(settings, block));

  const uint64_t total = convert_files(settings, output_code, block);
  if (output_code == kFormatWAV)
    finish_wav_output(settings, g_output_name.c_str(), total);
  // A close can be the first to report that data never reached the disk.
  if (!file_close(settings.output)) fatal(Text::kOutputWrite);
  shutdown(0);
}

}  // namespace rpkt
