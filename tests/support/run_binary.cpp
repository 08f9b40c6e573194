/*
 * Runs the rpkt binary as a child process, with each standard stream tied to a pipe, a file or
 * /dev/null, and gives the tests its output and exit status. run_rpkt and run_rpkt_limited both
 * end in run_rpkt_stdio, which builds the arguments and environment, spawns the child, lets
 * exchange move the data and only then waits for the exit. Signal handlers and the file size limit
 * are changed for the whole process during a run, so runs must not overlap in several threads. The
 * remaining helpers prepare directories and files and convert text with iconv.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace rpkt_test {

namespace {

// Serves as both user and group id, for setpriv and for lchown alike, so the files handed over
// belong to the identity the run gets.
constexpr uid_t kNobody = 65534;

// Feeds `input` to `in_fd` (or -1) and reads `out_fd` (up to `out_limit`
// bytes) and `err_fd` until both end; every descriptor is closed here.
void exchange(int in_fd, const std::string& input, int out_fd, size_t out_limit,
              int err_fd, StdioResult& result) {
  // A run that ends before it has read its input closes the pipe: the
  // write then fails with EPIPE rather than ending the test.
  void (*saved_handler)(int) = signal(SIGPIPE, SIG_IGN);
  size_t fed = 0;
  if (in_fd >= 0 && input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  // A blocking write of a large input could hang: the child may itself be stuck on a full output
  // pipe that nobody reads meanwhile.
  if (in_fd >= 0) fcntl(in_fd, F_SETFL, O_NONBLOCK);
  if (out_fd >= 0 && out_limit == 0) {
    close(out_fd);
    out_fd = -1;
  }
  // A closed descriptor is set to -1, which poll skips and reports with revents 0, so the three
  // slots keep their places until all have ended.
  while (in_fd >= 0 || out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3] = {
        {in_fd, POLLOUT, 0}, {out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll");
    }
    if (in_fd >= 0 && fds[0].revents != 0) {
      const ssize_t n = write(in_fd, input.data() + fed, input.size() - fed);
      if (n > 0) fed += static_cast<size_t>(n);
      // A full pipe (EAGAIN) keeps the descriptor for the next round; any other failure gives up
      // the rest of the input.
      if ((n < 0 && errno != EAGAIN) || fed == input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
    char buffer[65536];
    for (int k : {1, 2}) {
      int& fd = k == 1 ? out_fd : err_fd;
      if (fd < 0 || fds[k].revents == 0) continue;
      std::string& into = k == 1 ? result.out : result.err;
      // With a limit of 100000 and 65536 bytes already read, the next read asks for at most 34464.
      // The descriptor is closed on reaching the limit, so `want` is never 0 and a read of 0 bytes
      // always means the end.
      size_t want = sizeof buffer;
      if (k == 1 && out_limit - into.size() < want)
        want = out_limit - into.size();
      const ssize_t n = read(fd, buffer, want);
      if (n > 0) into.append(buffer, static_cast<size_t>(n));
      if (n == 0 || (n < 0 && errno != EINTR) ||
          (k == 1 && into.size() == out_limit)) {
        close(fd);
        fd = -1;
      }
    }
  }
  signal(SIGPIPE, saved_handler);
}

// The caller's environment without its locale, in the C locale: rpkt's
// texts are then the Shift-JIS bytes whatever the caller's locale is.
std::vector<std::string> c_locale_environment() {
  std::vector<std::string> env;
  for (char** at = environ; *at != nullptr; ++at) {
    const std::string entry = *at;
    if (entry.rfind("LC_", 0) == 0 || entry.rfind("LANG=", 0) == 0 ||
        entry.rfind("LANGUAGE=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.push_back("LC_ALL=C");
  return env;
}

}  // namespace

StdioResult run_rpkt_stdio(const std::vector<std::string>& args,
                           const std::string& cwd, const Stdio& stdio) {
  std::vector<std::string> argv_strings;
  const bool drop = stdio.unprivileged && geteuid() == 0;
  if (drop)
    argv_strings = {"setpriv", "--reuid=" + std::to_string(kNobody),
                    "--regid=" + std::to_string(kNobody), "--clear-groups"};
  argv_strings.push_back(RPKT_BINARY);
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  // These pointers lead into argv_strings, which must not change from here until the spawn.
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // [0] standard input, [1] output, [2] error: the parent's end and the
  // child's, both closed on exec.
  int ends[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
  const bool out_pipe = stdio.output_file.empty();
  for (int k = 0; k < 3; ++k) {
    if ((k == 0 && !stdio.input_pipe) || (k == 1 && !out_pipe)) continue;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    // A pipe is read at fds[0] and written at fds[1], so the parent keeps the writing end for
    // input and the reading end for output and error.
    ends[k][0] = k == 0 ? fds[1] : fds[0];
    ends[k][1] = k == 0 ? fds[0] : fds[1];
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stdio.input_file.empty())
    posix_spawn_file_actions_addopen(&actions, 0, stdio.input_file.c_str(),
                                     O_RDONLY, 0);
  else if (stdio.input_pipe)
    posix_spawn_file_actions_adddup2(&actions, ends[0][1], 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!out_pipe)
    posix_spawn_file_actions_addopen(&actions, 1, stdio.output_file.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
  else
    posix_spawn_file_actions_adddup2(&actions, ends[1][1], 1);
  posix_spawn_file_actions_adddup2(&actions, ends[2][1], 2);
  // The actions run in the order they were added: relative input and output file names are opened
  // from the caller's directory, before the child moves to `cwd`.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // An ignored signal stays ignored across exec, so SIGPIPE is put back to its default and the
  // mask emptied whatever the test process has set.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> env_strings = c_locale_environment();
  std::vector<char*> env;
  for (std::string& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);

  pid_t pid;
  // setpriv is a bare name and needs the PATH search; the binary is started by its path.
  const int rc = (drop ? posix_spawnp : posix_spawn)(
      &pid, argv[0], &actions, &attributes, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent must drop its copies of the child's ends, or it would itself hold the output pipes
  // open and exchange would never see their end.
  for (auto& end : ends)
    if (end[1] >= 0) close(end[1]);
  StdioResult result;
  if (rc != 0) {
    for (auto& end : ends)
      if (end[0] >= 0) close(end[0]);
    throw std::runtime_error("posix_spawn failed");
  }
  // Waiting first could deadlock, with the child blocked on a full pipe.
  exchange(ends[0][0], stdio.input, ends[1][0], stdio.output_limit, ends[2][0],
           result);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A child ended by a signal leaves the status at its initial value.
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  return result;
}

// An empty result means unprivileged runs can go ahead; otherwise it is the reason they cannot. As
// root, `dir` and everything below it changes owner, symbolic links themselves rather than their
// targets.
std::string unprivileged_runs(const std::string& dir) {
  if (geteuid() != 0) return "";
  if (system("command -v setpriv >/dev/null 2>&1") != 0)
    return "root, and no setpriv to drop it";
  namespace fs = std::filesystem;
  if (lchown(dir.c_str(), kNobody, kNobody) != 0) return "cannot chown";
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (lchown(entry.path().c_str(), kNobody, kNobody) != 0)
      return "cannot chown";
  return "";
}

RunResult run_rpkt(const std::vector<std::string>& args,
                   const std::string& cwd) {
  const StdioResult r = run_rpkt_stdio(args, cwd, Stdio());
  return {r.out, r.status};
}

// The child inherits the limit, and the ignored signal that would otherwise
// end it at the first write past the limit; both are restored at once.
RunResult run_rpkt_limited(const std::vector<std::string>& args,
                           const std::string& cwd, long max_file_bytes) {
  struct rlimit saved;
  if (getrlimit(RLIMIT_FSIZE, &saved) != 0) throw std::runtime_error("rlimit");
  struct rlimit limited = saved;
  // Only the soft limit is lowered; the hard limit stays, so the old value can be set again.
  limited.rlim_cur = static_cast<rlim_t>(max_file_bytes);
  void (*saved_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  if (setrlimit(RLIMIT_FSIZE, &limited) != 0)
    throw std::runtime_error("setrlimit");
  RunResult result;
  try {
    result = run_rpkt(args, cwd);
  } catch (...) {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, saved_handler);
    throw;
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, saved_handler);
  return result;
}

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "rpkt-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

std::string recode(const std::string& text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("no converter from ") + from);
  std::string in = text;
  std::string out(in.size() * 4 + 16, '\0');
  char* in_at = in.data();
  size_t in_left = in.size();
  char* out_at = out.data();
  size_t out_left = out.size();
  size_t rc = iconv(cd, &in_at, &in_left, &out_at, &out_left);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1))
    throw std::runtime_error(std::string("invalid ") + from + " at byte " +
                             std::to_string(in.size() - in_left));
  // iconv lowers out_left by what it wrote: "入" is 3 bytes of UTF-8, so the buffer has 28, 26 are
  // left and the result keeps 2.
  out.resize(out.size() - out_left);
  return out;
}

std::string sjis(const std::string& utf8) {
  return recode(utf8, "UTF-8", "SHIFT_JIS");
}

}  // namespace rpkt_test
