// One file's run, twice in a row in this process, on a fuzz-chosen input.
//
// Layout of an input: a byte that picks the input's extension, one that
// picks the output's, one that picks an option run for the input side and
// one for the output side (each from a small table, taken mod its size);
// then the bytes of the input file. The input is written to a file of the
// run's folder, and run_file converts it to a second file there, twice,
// the output removed between the runs.
//
// Nothing here forks: each run ends as run_file returns. The target then
// requires: an outcome of converted or failed; a failure's line, exactly
// its text, at the end of what the run printed, and a conversion's
// progress line ended by a newline; the second run's outcome, printed
// bytes and output bytes equal to the first's, so that no run leaves a
// trace for the next; and as many open descriptors after the runs as
// before them. libFuzzer's leak check covers what a run allocates.
//
// The same input is then described as --info describes it (describe_file,
// a headerless input's samples through the layout check, and its text and
// JSON): that prints nothing, fails only where the conversion failed and
// with its text, reads a headerless input's every byte, and gives every
// descriptor back too.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "check.h"
#include "check/layout_check.h"
#include "driver/file_run.h"
#include "driver/info/input_info.h"
#include "driver/options.h"
#include "engine/band_limited.h"
#include "platform/console.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kInputExtensions[] = {".S44", ".PC8",  ".P16", ".PHL",
                                            ".WAV", ".flac", ".AIF", ".M22"};
constexpr const char* kOutputExtensions[] = {".WAV", ".AIF", ".flac",
                                             ".P16", ".S44", ".PC8"};
// Option runs; 'q' joins them where the build has the band-limited stage.
constexpr const char* kOptionRuns[] = {
    "",    "-s",   "-m",   "-f0",   "-f5", "-r11025",   "-v64",
    "-b8", "-b24", "-b32", "-s-f2", "-q",  "-m-r8000-q"};

std::string g_dir;      // the runs' folder
std::string g_console;  // the file standard output is sent to
int g_console_fd = -1;

template <typename T, size_t N>
const T& pick(const T (&table)[N], uint8_t byte) {
  return table[byte % N];
}

size_t open_descriptors() {
  size_t count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  FUZZ_CHECK(dir != nullptr);
  while (::readdir(dir) != nullptr) ++count;
  ::closedir(dir);
  return count;
}

std::string read_all(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "(none)";
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
  ::close(fd);
  return bytes;
}

void write_all(const std::string& path, const uint8_t* data, size_t size) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(::write(fd, data, size) == static_cast<ssize_t>(size));
  ::close(fd);
}

// What the console printed since the last call.
std::string take_console() {
  rpkt::console_flush();
  std::string printed = read_all(g_console);
  FUZZ_CHECK(::ftruncate(g_console_fd, 0) == 0);
  FUZZ_CHECK(::lseek(g_console_fd, 0, SEEK_SET) == 0);
  return printed;
}

bool options_usable(const char* run) {
  return std::strchr(run, 'q') == nullptr || rpkt::band_limited_available();
}

struct Seen {
  rpkt::RunOutcome outcome;
  std::string printed;
  std::string output;
};

Seen run_once(const std::string& input, const std::string& output,
              const char* input_options, const char* output_options) {
  rpkt::FileRun run;
  if (*input_options)
    rpkt::read_option_run(input_options, rpkt::kInputSide, run.settings);
  if (*output_options)
    rpkt::read_option_run(output_options, rpkt::kOutputSide, run.settings);
  run.line.input_name = input;
  run.line.output_name = output;
  run.line.names_seen = 2;
  Seen seen;
  seen.outcome = rpkt::run_file(run);
  seen.printed = take_console();
  seen.output = read_all(output);
  ::unlink(output.c_str());
  return seen;
}

// describe_file on the input, as info mode runs it.
void describe_once(const std::string& input, const char* input_options,
                   const rpkt::RunOutcome& converted, size_t input_size) {
  rpkt::FileRun run;
  if (*input_options)
    rpkt::read_option_run(input_options, rpkt::kInputSide, run.settings);
  run.line.input_name = input;
  run.line.names_seen = 1;
  std::optional<rpkt::LayoutCheck> check;
  const rpkt::SampleSink samples = [&](const uint8_t* bytes, size_t n) {
    if (!check) {
      rpkt::RawLayout layout;
      layout.coding = run.settings.coding[rpkt::kInputSide];
      layout.sign = run.settings.sign[rpkt::kInputSide];
      layout.channels = run.settings.channels[rpkt::kInputSide];
      layout.rate = run.settings.rate[rpkt::kInputSide];
      check.emplace(layout);
    }
    check->feed(bytes, n);
  };
  rpkt::InputDescription description;
  const rpkt::RunOutcome outcome =
      rpkt::describe_file(run, description, &samples);
  FUZZ_CHECK(take_console().empty());
  FUZZ_CHECK(outcome.end != rpkt::RunEnd::kInterrupted);
  if (outcome.end == rpkt::RunEnd::kFailed) {
    FUZZ_CHECK(converted.end == rpkt::RunEnd::kFailed);
    FUZZ_CHECK(converted.failure == outcome.failure);
    return;
  }
  rpkt::InputInfo info = rpkt::describe_input(run, description);
  if (description.headerless) {
    FUZZ_CHECK(description.sample_bytes == input_size);
    if (check) info.findings = check->finish().findings;
  }
  FUZZ_CHECK(!rpkt::info_text(info).empty());
  FUZZ_CHECK(!rpkt::info_json(info).empty());
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp ? tmp : fs::exists("/dev/shm") ? "/dev/shm" : "/tmp";
  base += "/rpkt-file-run-fuzz-XXXXXX";
  FUZZ_CHECK(::mkdtemp(base.data()) != nullptr);
  g_dir = base;
  g_console = g_dir + "/console";
  // The runs print on standard output; libFuzzer reports on standard error.
  g_console_fd = ::open(g_console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  FUZZ_CHECK(g_console_fd >= 0);
  FUZZ_CHECK(::dup2(g_console_fd, STDOUT_FILENO) == STDOUT_FILENO);
  ::close(g_console_fd);
  g_console_fd = STDOUT_FILENO;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const char* input_options = pick(kOptionRuns, data[2]);
  const char* output_options = pick(kOptionRuns, data[3]);
  if (!options_usable(input_options) || !options_usable(output_options))
    return 0;
  const std::string input = g_dir + "/in" + pick(kInputExtensions, data[0]);
  const std::string output = g_dir + "/out" + pick(kOutputExtensions, data[1]);
  write_all(input, data + 4, size - 4);

  const size_t descriptors = open_descriptors();
  const Seen first = run_once(input, output, input_options, output_options);
  const Seen second = run_once(input, output, input_options, output_options);
  FUZZ_CHECK(open_descriptors() == descriptors);

  const rpkt::RunOutcome& outcome = first.outcome;
  FUZZ_CHECK(outcome.end != rpkt::RunEnd::kInterrupted);
  if (outcome.end == rpkt::RunEnd::kFailed)
    FUZZ_CHECK(ends_with(first.printed, rpkt::text_bytes(outcome.failure)));
  else
    FUZZ_CHECK(ends_with(first.printed, "\n"));
  FUZZ_CHECK(second.outcome.end == outcome.end);
  FUZZ_CHECK(second.outcome.failure == outcome.failure);
  FUZZ_CHECK(second.printed == first.printed);
  FUZZ_CHECK(second.output == first.output);

  describe_once(input, input_options, outcome, size - 4);
  FUZZ_CHECK(open_descriptors() == descriptors);
  ::unlink(input.c_str());
  return 0;
}
