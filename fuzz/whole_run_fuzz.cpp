// Whole runs of the converter on a fuzz-chosen command line and input file.
//
// Layout of an input: a byte whose value mod 7 is the number of arguments
// and whose value / 7 picks how standard streams are made (bit 0: standard
// input through a pipe, else a file; bit 1: standard output through a pipe,
// else a file); the largest file the run may write (0 no limit, 1..127 that
// many times 8 bytes, 128..255 that many less 128 times 1,024 bytes: a disk
// that fills at any point); the arguments, each ended by a NUL; then the
// bytes of the input file, which is written under the first name on the
// line, or is standard input when that name is "-" or "-.EXT". Names are
// told from options as the run tells them (long options, and "--" that
// makes every later argument a name, included). Names never leave the
// run's folder: an absolute name is taken as a path inside it. It lies in
// a fresh folder beside hostile neighbours: folders named d.PHL, D.WAV,
// sub and 音楽, a symbolic link same.P16 to in.P16, and a hard link
// hard.P16 to the input. When the output is standard output, the texts go
// to standard error, which the parent reads instead.
//
// A run ends its process, so each one happens in a forked child. The child
// copies its coverage counters into shared memory as it exits and the parent
// merges them, so that the fuzzer steers by what the run reached; the child
// also looks for leaks before it goes. The parent then requires: an exit
// status of 0 or 1 (anything else is a crash or a sanitizer report); on 0
// the usage text, the version line or the help (its start alone where the
// file limit filled standard output), or a line of progress marks at the
// end; after a batch (three names, the last a folder) its summary line; on 1
// one of the failure messages at the end; the input's bytes as they were; after
// a successful run every WAV and AIFF file in the folder, and a WAV written to
// standard output, carrying the lengths its size gives (its input is then
// always a regular file, so the length is exact), a WAV's LIST chunk after its
// samples counted; and after a failed one every WAV file in the folder that
// holds the longest header whole carrying them too.
#include <fcntl.h>
#include <poll.h>
#include <sanitizer/lsan_interface.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "check.h"
#include "common/settings.h"
#include "common/texts.h"
#include "driver/arguments.h"
#include "driver/lifecycle.h"
#include "driver/run.h"
#include "formats/extension_table.h"
#include "support/coverage_region.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLeakStatus = 86;
constexpr uint32_t kMaxChannels = rpkt::kMaxChannels;

constexpr rpkt::Text kFailures[] = {
    rpkt::Text::kNoMemory,           rpkt::Text::kTooManyNames,
    rpkt::Text::kInputOpen,          rpkt::Text::kOutputOpen,
    rpkt::Text::kOutputExtension,    rpkt::Text::kInputExtension,
    rpkt::Text::kWavHeader,          rpkt::Text::kWavRate,
    rpkt::Text::kWavFormat,          rpkt::Text::kOutputWrite,
    rpkt::Text::kInputRead,          rpkt::Text::kSameFile,
    rpkt::Text::kNoBandLimited,      rpkt::Text::kFlacHeader,
    rpkt::Text::kFlacFormat,         rpkt::Text::kFlacRate,
    rpkt::Text::kFlacNotBuilt,       rpkt::Text::kUnknownOption,
    rpkt::Text::kOutputExists,       rpkt::Text::kRateRange,
    rpkt::Text::kAiffHeader,         rpkt::Text::kAiffFormat,
    rpkt::Text::kAiffRate,           rpkt::Text::kWavDataShort,
    rpkt::Text::kAiffDataShort,      rpkt::Text::kInputHeader,
    rpkt::Text::kInputNotFromStream, rpkt::Text::kInputDataShort,
    rpkt::Text::kInputFormat,        rpkt::Text::kInputRate,
    rpkt::Text::kFormatNotBuilt,     rpkt::Text::kChannels,
};

std::string g_base;           // parent folder of every run's folder
uint8_t* g_shared = nullptr;  // the child's counters, handed back
uint8_t* g_counts = nullptr;  // the fuzzer's counters in this process
size_t g_counters = 0;
std::vector<uint8_t> g_seen;  // 1 for every counter some run has reached
bool g_leak_check = false;    // only a child of a one-thread parent can

struct Case {
  std::vector<std::string> args;
  long file_limit = 0;  // 0: none
  std::string input;    // the input file's bytes
  bool input_pipe = false;
  bool output_pipe = false;
};

// Where the run's standard streams and texts are, as the parent sees them.
struct Streams {
  bool input_standard = false;   // the first name is "-" or "-.EXT"
  bool output_standard = false;  // the samples go to standard output
  int input_fd = -1;             // the child's standard input, when made
  int output_fd = -1;            // the child's standard output, when made
  int output_read = -1;          // the parent's end of a stdout pipe
  std::string input_path;        // standard input as a file
  std::string output_path;       // standard output as a file
};

Case parse(const uint8_t* data, size_t size) {
  Case c;
  if (size < 2) return c;
  const size_t count = data[0] % 7;
  c.input_pipe = (data[0] / 7) & 1;
  c.output_pipe = (data[0] / 7) & 2;
  const uint8_t limit = data[1];
  if (limit > 0)
    c.file_limit = limit < 128 ? limit * 8L : (limit - 128) * 1024L;
  size_t at = 2;
  for (size_t i = 0; i < count && at <= size; ++i) {
    const void* nul = std::memchr(data + at, 0, size - at);
    const size_t end = nul ? static_cast<const uint8_t*>(nul) - data : size;
    c.args.emplace_back(reinterpret_cast<const char*>(data + at), end - at);
    at = end + 1;
  }
  if (at < size)
    c.input.assign(reinterpret_cast<const char*>(data + at), size - at);
  return c;
}

// Standard input as a pipe that holds the whole input and is closed
// behind it; false when the pipe cannot take it all.
bool make_input_pipe(const std::string& bytes, Streams& streams) {
  int fds[2];
  FUZZ_CHECK(::pipe2(fds, O_CLOEXEC) == 0);
  int capacity = ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  if (capacity < 0) capacity = ::fcntl(fds[1], F_GETPIPE_SZ);
  const bool fits =
      capacity > 0 && bytes.size() <= static_cast<size_t>(capacity);
  if (fits)
    FUZZ_CHECK(::write(fds[1], bytes.data(), bytes.size()) ==
               static_cast<ssize_t>(bytes.size()));
  ::close(fds[1]);
  if (!fits) {
    ::close(fds[0]);
    return false;
  }
  streams.input_fd = fds[0];
  return true;
}

// Standard output as a pipe the parent drains, or as a new file in the
// run's folder (a pipe when a name of the run took that file's name).
void make_output(const std::string& dir, bool pipe, Streams& streams) {
  if (!pipe) {
    const std::string path = dir + "/standard.out";
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      streams.output_fd = fd;
      streams.output_path = path;
      return;
    }
  }
  int fds[2];
  FUZZ_CHECK(::pipe2(fds, O_CLOEXEC) == 0);
  streams.output_read = fds[0];
  streams.output_fd = fds[1];
}

// For each argument, whether the run takes it as a file name.
std::vector<bool> names_among(const std::vector<std::string>& args) {
  std::vector<bool> names;
  bool options_ended = false;
  for (const std::string& arg : args) {
    const rpkt::ArgumentKind kind =
        rpkt::argument_kind(arg.c_str(), options_ended);
    options_ended |= kind == rpkt::ArgumentKind::kEndOfOptions;
    names.push_back(kind == rpkt::ArgumentKind::kName);
  }
  return names;
}

// Where a name points: an absolute one as it is, a relative one from `dir`.
std::string path_of(const std::string& dir, const std::string& name) {
  return !name.empty() && name[0] == '/' ? name : dir + "/" + name;
}

// Names stay inside the run's folder: no ".." component.
bool stays_inside(const std::string& name) {
  size_t start = 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    if (name.compare(start, slash - start, "..") == 0) return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void make_neighbours(const std::string& dir) {
  for (const char* folder : {"d.PHL", "D.WAV", "sub", "音楽"})
    ::mkdir((dir + "/" + folder).c_str(), 0755);
  ::symlink("in.P16", (dir + "/same.P16").c_str());
}

// Writes the input under `name`; false when it cannot be (a neighbour has
// the name, a folder is missing, the name is too long...).
bool write_input(const std::string& dir, const std::string& name,
                 const std::string& bytes) {
  const int fd = ::open(path_of(dir, name).c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) ==
                  static_cast<ssize_t>(bytes.size());
  ::close(fd);
  if (ok) ::link(path_of(dir, name).c_str(), (dir + "/hard.P16").c_str());
  return ok;
}

std::string read_all(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<gone>";
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
  ::close(fd);
  return bytes;
}

// A leak is a path that misses its free, so a run is searched for leaks
// (which costs more than the run) when it reached code no run reached before.
bool reached_new_code() {
  for (size_t i = 0; i < g_counters; ++i)
    if (g_counts[i] && !g_seen[i]) return true;
  return false;
}

void child_exit(int status, void*) {
  if (g_leak_check && (!g_shared || reached_new_code()) &&
      __lsan_do_recoverable_leak_check() != 0)
    status = kLeakStatus;
  // Copied last, so that the code above counts as reached next time.
  if (g_shared) std::memcpy(g_shared, g_counts, g_counters);
  ::_exit(status);
}

[[noreturn]] void child(const std::string& dir, const Case& c, int text_fd,
                        const Streams& streams) {
  ::dup2(streams.output_standard ? streams.output_fd : text_fd, 1);
  if (streams.output_standard) ::dup2(text_fd, 2);
  const int input_fd = streams.input_fd >= 0
                           ? streams.input_fd
                           : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::dup2(input_fd, 0);
  if (::chdir(dir.c_str()) != 0) ::_exit(99);
  if (c.file_limit > 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {static_cast<rlim_t>(c.file_limit),
                          static_cast<rlim_t>(c.file_limit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::vector<std::string> strings = c.args;
  std::vector<char*> argv;
  static char program[] = "rpkt";
  argv.push_back(program);
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  ::on_exit(child_exit, nullptr);
  rpkt::run(static_cast<int>(argv.size() - 1), argv.data());
}

void merge_counters() {
  if (!g_shared) return;
  for (size_t i = 0; i < g_counters; ++i) {
    if (g_shared[i] > g_counts[i]) g_counts[i] = g_shared[i];
    if (g_shared[i]) g_seen[i] = 1;
  }
}

size_t thread_count() {
  std::error_code ec;
  size_t count = 0;
  for (fs::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
       it.increment(ec))
    ++count;
  return count;
}

// Reads the texts' pipe and, when there is one, the samples' pipe, until
// both end.
void drain(int text_fd, int samples_fd, std::string& text,
           std::string& samples) {
  int fds[2] = {text_fd, samples_fd};
  std::string* into[2] = {&text, &samples};
  while (fds[0] >= 0 || fds[1] >= 0) {
    pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    if (::poll(polled, 2, -1) < 0) {
      FUZZ_CHECK(errno == EINTR);
      continue;
    }
    for (int k = 0; k < 2; ++k) {
      if (fds[k] < 0 || polled[k].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[k], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      FUZZ_CHECK(n >= 0);
      if (n == 0) {
        ::close(fds[k]);
        fds[k] = -1;
      }
      into[k]->append(buffer, static_cast<size_t>(n));
    }
  }
}

// Runs the case in a child; returns its texts, what it wrote to standard
// output when that was a pipe, and its exit status.
int run_child(const std::string& dir, const Case& c, const Streams& streams,
              std::string& out, std::string& samples) {
  // The leak checker stops every thread it knows of; in a child only the
  // forking thread exists, so with any other thread about it would wait
  // for ever.
  g_leak_check = thread_count() == 1;
  static bool told = false;
  if (!g_leak_check && !told) {
    told = true;
    std::fprintf(
        stderr,
        "whole_run_fuzz: other threads run; runs go unchecked for leaks\n");
  }
  int fds[2];
  FUZZ_CHECK(::pipe2(fds, O_CLOEXEC) == 0);
  std::fflush(stdout);
  std::fflush(stderr);
  if (g_shared) std::memset(g_shared, 0, g_counters);
  const pid_t pid = ::fork();
  FUZZ_CHECK(pid >= 0);
  if (pid == 0) child(dir, c, fds[1], streams);
  ::close(fds[1]);
  if (streams.input_fd >= 0) ::close(streams.input_fd);
  if (streams.output_fd >= 0) ::close(streams.output_fd);
  drain(fds[0], streams.output_read, out, samples);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) FUZZ_CHECK(errno == EINTR);
  merge_counters();
  if (WIFSIGNALED(status)) {
    std::fprintf(stderr, "whole_run_fuzz: the run ended by signal %d\n",
                 WTERMSIG(status));
    std::abort();
  }
  return WEXITSTATUS(status);
}

uint32_t get_u32(const std::string& bytes, size_t at) {
  const auto byte = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i]));
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

uint32_t get_be32(const std::string& bytes, size_t at) {
  auto byte = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i]));
  };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

uint32_t get_u16(const std::string& bytes, size_t at) {
  return get_u32(bytes, at) & 0xFFFF;
}

// The header is 44 bytes, or in the extensible form 68, or 80 with the
// fact chunk of a float file; "data" is its last chunk. It holds 1 to 8
// channels, more than two only in the extensible form, and the samples are
// whole frames. They fill the file, or are followed by a pad byte when odd
// and a LIST chunk that ends the file.
void check_wav_lengths(const std::string& bytes) {
  FUZZ_CHECK(bytes.size() >= 44);
  FUZZ_CHECK(get_u32(bytes, 4) == bytes.size() - 8);
  const uint32_t fmt = get_u32(bytes, 16);
  FUZZ_CHECK(fmt == 16 || fmt == 40);
  const size_t size = fmt == 16                           ? 44
                      : bytes.compare(60, 4, "fact") == 0 ? 80
                                                          : 68;
  FUZZ_CHECK(bytes.size() >= size && bytes.compare(size - 8, 4, "data") == 0);
  const uint64_t data = get_u32(bytes, size - 4);
  FUZZ_CHECK(data <= bytes.size() - size);
  const uint32_t channels = get_u16(bytes, 22);
  const uint32_t align = get_u16(bytes, 32);
  FUZZ_CHECK(channels >= 1 && channels <= kMaxChannels);
  FUZZ_CHECK(channels <= 2 || fmt == 40);
  FUZZ_CHECK(align % channels == 0 && data % align == 0);
  if (data == bytes.size() - size) return;
  const size_t list = size + data + (data & 1);
  FUZZ_CHECK(list + 8 <= bytes.size());
  FUZZ_CHECK(bytes.compare(list, 4, "LIST") == 0);
  FUZZ_CHECK(get_u32(bytes, list + 4) == bytes.size() - list - 8);
}

// FORM holds the whole file, and SSND the samples and their pad byte: the
// frames COMM counts of its 1 to 8 channels.
void check_aiff_lengths(const std::string& bytes) {
  FUZZ_CHECK(bytes.size() >= 54);
  FUZZ_CHECK(get_be32(bytes, 4) == bytes.size() - 8);
  const size_t ssnd = bytes.compare(8, 4, "AIFC") == 0 ? 76 : 38;
  FUZZ_CHECK(bytes.size() >= ssnd + 16);
  FUZZ_CHECK(bytes.compare(ssnd, 4, "SSND") == 0);
  const uint64_t size = get_be32(bytes, ssnd + 4);
  FUZZ_CHECK(ssnd + 8 + size + (size & 1) == bytes.size());
  const size_t comm = ssnd == 76 ? 32 : 20;  // after FVER in AIFF-C
  const uint32_t channels = get_be32(bytes, comm) >> 16;
  const uint64_t frames = get_be32(bytes, comm + 2);
  const uint64_t sample = (get_be32(bytes, comm + 6) >> 16) / 8;
  FUZZ_CHECK(channels >= 1 && channels <= kMaxChannels);
  FUZZ_CHECK(frames * channels * sample + 8 == size);
}

// The input's format as the run tells it: first bytes that open a WAV,
// FLAC or AIFF file, or one of the containers read through libsndfile,
// name it whatever the name says, and only other bytes leave it to the
// name's extension.
rpkt::FormatCode input_format(const std::string& bytes,
                              const std::string& name) {
  const auto tag = [&](size_t at, const char* id) {
    return bytes.size() >= at + 4 && bytes.compare(at, 4, id) == 0;
  };
  if ((tag(0, "RIFF") || tag(0, "RF64") || tag(0, "BW64") || tag(0, "RIFX")) &&
      tag(8, "WAVE"))
    return rpkt::kFormatWAV;
  if (tag(0, "fLaC")) return rpkt::kFormatFLAC;
  if (tag(0, "FORM") && (tag(8, "AIFF") || tag(8, "AIFC")))
    return rpkt::kFormatAIFF;
  static const std::string kW64Riff(
      "riff\x2e\x91\xcf\x11\xa5\xd6\x28\xdb\x04\xc1\0\0", 16);
  if (bytes.compare(0, 16, kW64Riff) == 0) return rpkt::kFormatW64;
  if (bytes.compare(0, 16, "Creative Voice F") == 0) return rpkt::kFormatVOC;
  if (tag(0, ".snd")) return rpkt::kFormatAU;
  if (tag(0, "caff")) return rpkt::kFormatCAF;
  if (tag(0, "FORM") && tag(8, "8SVX")) return rpkt::kFormatSVX;
  if (bytes.compare(0, 7, "NIST_1A") == 0) return rpkt::kFormatNIST;
  if (tag(0, "OggS")) return rpkt::kFormatOgg;
  if (bytes.compare(0, 3, "ID3") == 0) return rpkt::kFormatMP3;
  return rpkt::classify_extension(name);
}

// `whole_headers_only`: after a failed run, WAV files only, and those
// shorter than the longest header passed over.
void check_wav_outputs(const std::string& dir, const std::string& input_path,
                       bool whole_headers_only = false) {
  struct stat input_stat = {};
  const bool have_input =
      !input_path.empty() && ::stat(input_path.c_str(), &input_stat) == 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    const std::string path = it->path().string();
    struct stat file_stat;
    if (::stat(path.c_str(), &file_stat) != 0) continue;
    if (have_input && file_stat.st_ino == input_stat.st_ino) continue;
    const rpkt::FormatCode code =
        rpkt::classify_extension(it->path().filename().string());
    if (whole_headers_only) {
      // Only a WAV output is given its final header after a failure, and
      // one shorter than the longest header may have lost its first write.
      if (code != rpkt::kFormatWAV) continue;
      const std::string bytes = read_all(path);
      if (bytes.size() >= 80) check_wav_lengths(bytes);
      continue;
    }
    if (code == rpkt::kFormatWAV) check_wav_lengths(read_all(path));
    if (code == rpkt::kFormatAIFF) check_aiff_lengths(read_all(path));
  }
}

// The usage text, the version line or the help: what a run that converts
// nothing shows, on standard output.
bool is_shown_text(const std::string& bytes) {
  return bytes == rpkt::usage_text() || bytes == rpkt::version_line() ||
         bytes ==
             rpkt::text_bytes(rpkt::Text::kHelp, rpkt::TextForm::kShiftJis);
}

// The start of a shown text that a full disk cut: the console drops what
// it cannot write and never changes the run's status.
bool is_cut_shown_text(const std::string& bytes) {
  const std::string texts[] = {
      rpkt::usage_text(), rpkt::version_line(),
      rpkt::text_bytes(rpkt::Text::kHelp, rpkt::TextForm::kShiftJis)};
  for (const std::string& text : texts)
    if (bytes.size() < text.size() && text.compare(0, bytes.size(), bytes) == 0)
      return true;
  return false;
}

// `cut` says that standard output was a file the run's limit could fill.
// A batch's last line: its summary, each count's digits where the text
// has "N".
bool ends_with_summary(const std::string& out) {
  if (out.empty() || out.back() != '\n') return false;
  const size_t start = out.find_last_of('\n', out.size() - 2);
  std::string line = out.substr(start == std::string::npos ? 0 : start + 1);
  std::string shape;
  for (size_t i = 0; i < line.size(); ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (!digit)
      shape += line[i];
    else if (i == 0 || line[i - 1] < '0' || line[i - 1] > '9')
      shape += 'N';
  }
  return shape == rpkt::text_bytes(rpkt::Text::kBatchSummary);
}

void check_output_text(int status, const std::string& out,
                       const std::string& standard_output, bool cut) {
  if (ends_with_summary(out)) return;
  if (status == 0) {
    if (is_shown_text(out)) return;
    if (out.empty() && is_shown_text(standard_output)) return;
    if (out.empty() && cut && is_cut_shown_text(standard_output)) return;
    FUZZ_CHECK(ends_with(out, "*\n"));
    return;
  }
  bool known = false;
  for (rpkt::Text text : kFailures)
    known |= ends_with(out, rpkt::text_bytes(text));
  FUZZ_CHECK(known);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The fuzzer's memory watch runs on a thread of its own, which would keep
  // the children from looking for leaks: it is off unless asked for later
  // on the command line.
  static std::vector<char*> args;
  static char no_watch_thread[] = "-rss_limit_mb=0";
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, no_watch_thread);
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();

  // The texts checked are the Shift-JIS bytes of the C locale, whatever
  // the locale the fuzzer was started in.
  ::setenv("LC_ALL", "C", 1);

  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp ? tmp : fs::exists("/dev/shm") ? "/dev/shm" : "/tmp";
  base += "/rpkt-run-fuzz-XXXXXX";
  FUZZ_CHECK(::mkdtemp(base.data()) != nullptr);
  g_base = base;
  g_counts = rpkt_fuzz::coverage_begin();
  if (g_counts && rpkt_fuzz::coverage_end() > g_counts) {
    g_counters = static_cast<size_t>(rpkt_fuzz::coverage_end() - g_counts);
    void* shared = ::mmap(nullptr, g_counters, PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared != MAP_FAILED) g_shared = static_cast<uint8_t*>(shared);
    g_seen.assign(g_counters, 0);
  }
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_base, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Case c = parse(data, size);
  const std::vector<bool> is_name = names_among(c.args);
  for (size_t i = 0; i < c.args.size(); ++i)
    if (is_name[i] && !stays_inside(c.args[i])) return 0;

  std::string dir = g_base + "/runXXXXXX";
  FUZZ_CHECK(::mkdtemp(dir.data()) != nullptr);
  // Absolute names are kept absolute, but inside the run's folder.
  std::vector<const std::string*> names;
  for (size_t i = 0; i < c.args.size(); ++i) {
    if (!is_name[i]) continue;
    std::string& arg = c.args[i];
    if (!arg.empty() && arg[0] == '/') arg = dir + arg;
    if (names.size() < 2) names.push_back(&arg);
  }
  const std::string* first_name = names.empty() ? nullptr : names[0];
  make_neighbours(dir);
  Streams streams;
  streams.input_standard = !names.empty() && rpkt::is_standard(*names[0]);
  streams.output_standard =
      names.size() == 2 ? rpkt::is_standard(*names[1]) : streams.input_standard;
  std::string input_path;
  if (streams.input_standard) {
    if (!(c.input_pipe && make_input_pipe(c.input, streams)) &&
        write_input(dir, "standard.in", c.input)) {
      input_path = dir + "/standard.in";
      streams.input_fd = ::open(input_path.c_str(), O_RDONLY | O_CLOEXEC);
    }
  } else if (first_name && !first_name->empty() &&
             write_input(dir, *first_name, c.input)) {
    input_path = path_of(dir, *first_name);
  }
  if (streams.output_standard) make_output(dir, c.output_pipe, streams);

  std::string out;
  std::string samples;
  const int status = run_child(dir, c, streams, out, samples);
  if (status != 0 && status != 1) {
    // A sanitizer report or a leak: the child has said what it found, on
    // the texts' pipe when they went to standard error.
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fprintf(stderr, "whole_run_fuzz: the run ended with status %d%s\n",
                 status, status == kLeakStatus ? " (it leaked memory)" : "");
    std::abort();
  }
  if (!streams.output_path.empty()) samples = read_all(streams.output_path);
  const bool cut = c.file_limit > 0 && !streams.output_path.empty();
  check_output_text(status, out, samples, cut);
  if (!input_path.empty()) FUZZ_CHECK(read_all(input_path) == c.input);
  if (status == 1) check_wav_outputs(dir, input_path, true);
  if (status == 0) {
    check_wav_outputs(dir, input_path);
    // Standard output is a WAV when its name says so ("-.WAV"), or says
    // nothing and the input is of the fixed family by the content rule (a
    // WAV under a fixed-family name gives headerless samples). A named
    // input is a regular file: the length is exact.
    if (streams.output_standard && !streams.input_standard &&
        !is_shown_text(samples)) {
      const rpkt::FormatCode named = names.size() == 2
                                         ? rpkt::classify_extension(*names[1])
                                         : rpkt::kNoFormat;
      if (named == rpkt::kFormatWAV ||
          (named == rpkt::kNoFormat &&
           rpkt::is_fixed_family(input_format(c.input, *names[0]))))
        check_wav_lengths(samples);
    }
  }

  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
