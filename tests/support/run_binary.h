// Helpers for end-to-end tests: a fresh temporary folder per test, whole
// files in and out, and running the built rpkt binary with an argument
// vector, capturing its standard output bytes and exit status, or with
// standard streams of the test's choosing.
#ifndef RPKT_TESTS_SUPPORT_RUN_BINARY_H_
#define RPKT_TESTS_SUPPORT_RUN_BINARY_H_

#include <string>
#include <vector>

namespace rpkt_test {

struct RunResult {
  std::string out;  // standard output, byte for byte
  int status = -1;  // exit status, or -1 when the process did not exit
};

// Every run is made in the C locale (LC_ALL=C, the caller's other locale
// variables removed), so that its texts are the Shift-JIS bytes whatever
// locale the tests run in.
//
// Runs the rpkt binary in `cwd` with `args` (argv[0] is supplied), standard
// input on /dev/null and standard error discarded.
RunResult run_rpkt(const std::vector<std::string>& args,
                   const std::string& cwd);

// The same, with every file rpkt writes limited to `max_file_bytes`: a
// write past it fails (EFBIG) as on a full disk.
RunResult run_rpkt_limited(const std::vector<std::string>& args,
                           const std::string& cwd, long max_file_bytes);

// Where a run's standard streams come from and go. Standard input is the
// file `input_file` when named, else `input` through a pipe that closes
// after it when `input_pipe`, else the null device. Standard output is
// appended to the file `output_file` when named, else a pipe read up to
// `output_limit` bytes, after which the reading end is closed as by a
// reader that went away. Standard error is a pipe read whole. The run
// starts with SIGPIPE at its default action and no signal blocked.
// When `unprivileged`, the run is made as the user and group 65534 through
// setpriv if the test runs as root, which file modes would not stop.
struct Stdio {
  std::string input_file;
  bool input_pipe = false;
  std::string input;
  std::string output_file;
  size_t output_limit = static_cast<size_t>(-1);
  bool unprivileged = false;
};

struct StdioResult {
  std::string out;  // standard output, when it is a pipe
  std::string err;  // standard error
  int status = -1;  // exit status, or -1 when the process did not exit
};

StdioResult run_rpkt_stdio(const std::vector<std::string>& args,
                           const std::string& cwd, const Stdio& stdio);

// Why a run cannot be made unprivileged here (root without setpriv), or
// empty when it can. `dir` is then handed to that user, with all it holds.
std::string unprivileged_runs(const std::string& dir);

// A folder under the system's temporary directory, removed with all it holds
// when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

// Converts `text` from one character set to another with the host's iconv;
// throws std::runtime_error, naming the byte offset, on bytes it rejects.
std::string recode(const std::string& text, const char* from, const char* to);

// Converts UTF-8 text to the Shift-JIS bytes rpkt prints.
std::string sjis(const std::string& utf8);

}  // namespace rpkt_test

#endif  // RPKT_TESTS_SUPPORT_RUN_BINARY_H_
