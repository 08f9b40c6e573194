// Files run one after another in this process through run_file, each
// failing or converting on its own: every run's outcome, and its console
// bytes and output bytes against the built binary's for the same command
// line. The runs share one process, so anything one run leaves behind (a
// file left open, a name or a reason from its failure, a progress line)
// shows in the next one; the sanitizer build's leak check covers what was
// allocated.
#include "driver/file_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/arguments.h"
#include "driver/failure_text.h"
#include "platform/console.h"
#include "support/e2e_samples.h"
#include "support/run_binary.h"

namespace rpkt {
namespace {

using rpkt_test::be16;
using rpkt_test::read_file;
using rpkt_test::TempDir;
using rpkt_test::write_file;

// Standard output, where the console writes, into a file while it lives.
class CapturedConsole {
 public:
  explicit CapturedConsole(const std::string& path) : path_(path) {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~CapturedConsole() {
    console_flush();
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  // What was printed since the last call.
  std::string take() {
    console_flush();
    const std::string all = read_file(path_);
    const std::string fresh = all.substr(taken_);
    taken_ = all.size();
    return fresh;
  }

 private:
  std::string path_;
  int saved_ = -1;
  size_t taken_ = 0;
};

size_t open_descriptors() {
  size_t count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return 0;
  while (::readdir(dir) != nullptr) ++count;
  ::closedir(dir);
  return count;
}

FileRun file_run_for(const std::vector<std::string>& args) {
  std::vector<std::string> strings = args;
  std::vector<char*> argv = {const_cast<char*>("rpkt")};
  for (std::string& s : strings) argv.push_back(s.data());
  FileRun run;
  read_command_line(static_cast<int>(argv.size()), argv.data(), run.settings,
                    run.line);
  return run;
}

struct RunCase {
  const char* label;
  const char* input;   // the input's name in the case's folder
  std::string bytes;   // its bytes; no file when `input` is absent
  const char* output;  // the second name
  const char* made;    // the output file to compare, when not `output`
  RunEnd end;
  Text failure;
};

TEST(FileRun, RunsInARowEachEndingAsItsOwnProcessWould) {
  // 25 chunks of stereo samples, and a WAV that says it holds more.
  std::vector<int> samples;
  for (int i = 0; i < 200000; ++i) samples.push_back((i * 37) % 60000 - 30000);
  const std::string s44 = be16(samples);
  const std::string cut_wav =
      rpkt_test::wav_header(2, 44100, 16, 900000) + rpkt_test::le16(samples);
  TempDir dir;
  // A FLAC input cut inside its frames, made by the binary when it can.
  write_file(dir.file("SOURCE.S44"), s44);
  const bool flac =
      rpkt_test::run_rpkt({"SOURCE.S44", "SOURCE.flac"}, dir.path()).status ==
      0;
  std::string cut_flac = read_file(dir.file("SOURCE.flac"));
  cut_flac.resize(cut_flac.size() / 2);

  std::vector<RunCase> cases = {
      {"an input cut short, to WAV", "CUT.WAV", cut_wav, "CUT-OUT.WAV", "",
       RunEnd::kFailed, Text::kWavDataShort},
      {"a refused header", "BAD.WAV", std::string("RIFF\x10\0\0\0WAVEjunk", 16),
       "BAD.S44", "", RunEnd::kFailed, Text::kWavHeader},
      {"no input", "GONE.S44", "", "GONE.WAV", "", RunEnd::kFailed,
       Text::kInputOpen},
      {"a conversion", "IN.S44", s44, "IN.WAV", "", RunEnd::kConverted,
       Text::kCount},
      {"a made name that exists", "IN2.S44", s44, "made/", "made/IN2.WAV",
       RunEnd::kFailed, Text::kOutputExists},
      {"an input cut short, to AIFF", "CUT2.WAV", cut_wav, "CUT2.AIF", "",
       RunEnd::kFailed, Text::kWavDataShort},
      {"a conversion to AIFF", "IN3.S44", s44, "IN3.AIF", "",
       RunEnd::kConverted, Text::kCount},
  };
  if (flac) {
    cases.push_back({"a FLAC input cut short, to FLAC", "CUT.flac", cut_flac,
                     "CUT-OUT.flac", "", RunEnd::kFailed, Text::kInputRead});
    cases.push_back({"a WAV cut short, to FLAC", "CUT3.WAV", cut_wav,
                     "CUT3.flac", "", RunEnd::kFailed, Text::kWavDataShort});
    cases.push_back({"a conversion to FLAC", "IN4.S44", s44, "IN4.flac", "",
                     RunEnd::kConverted, Text::kCount});
  }
  ::mkdir(dir.file("made").c_str(), 0755);
  const std::string kept = "kept";

  const auto prepare = [&](const RunCase& c) {
    if (!c.bytes.empty()) write_file(dir.file(c.input), c.bytes);
    write_file(dir.file("made/IN2.WAV"), kept);
  };
  const auto args_of = [&](const RunCase& c) {
    return std::vector<std::string>{dir.file(c.input), dir.file(c.output)};
  };
  const auto result_of = [&](const RunCase& c) {
    return dir.file(*c.made ? c.made : c.output);
  };
  const auto bytes_of = [](const std::string& path) {
    return rpkt_test::file_exists(path) ? read_file(path) : "(none)";
  };
  struct Seen {
    std::string out;
    std::string output;
    int status;
  };
  std::vector<Seen> alone;
  for (const RunCase& c : cases) {
    prepare(c);
    const rpkt_test::RunResult r = rpkt_test::run_rpkt(args_of(c), dir.path());
    alone.push_back({r.out, bytes_of(result_of(c)), r.status});
    std::remove(result_of(c).c_str());
  }

  const size_t descriptors = open_descriptors();
  {
    CapturedConsole console(dir.file("console"));
    for (size_t i = 0; i < cases.size(); ++i) {
      const RunCase& c = cases[i];
      SCOPED_TRACE(c.label);
      prepare(c);
      FileRun run = file_run_for(args_of(c));
      const RunOutcome outcome = run_file(run);
      const std::string out = console.take();
      EXPECT_EQ(outcome.end, c.end);
      if (c.end == RunEnd::kFailed) {
        EXPECT_EQ(outcome.failure, c.failure);
      }
      EXPECT_EQ(alone[i].status, c.end == RunEnd::kFailed ? 1 : 0);
      EXPECT_EQ(out, alone[i].out);
      EXPECT_EQ(bytes_of(result_of(c)), alone[i].output);
    }
  }
  EXPECT_EQ(open_descriptors(), descriptors);
}

// With the details a terminal shows, each failure's line names its own
// run's file, and gives a reason only where one of its own calls failed.
TEST(FileRun, AFailureNamesOnlyItsOwnRunsFileAndReason) {
  TempDir dir;
  write_file(dir.file("SOURCE.S44"), be16(std::vector<int>(200000, 1234)));
  if (rpkt_test::run_rpkt({"SOURCE.S44", "SOURCE.flac"}, dir.path()).status)
    GTEST_SKIP() << "this build reads no FLAC";
  std::string cut = read_file(dir.file("SOURCE.flac"));
  cut.resize(cut.size() / 2);
  write_file(dir.file("CUT.flac"), cut);
  const auto line_of = [](Text text) {
    const std::string line = text_bytes(text);
    return line.substr(0, line.size() - 1) + ": ";
  };
  std::vector<std::string> lines;
  show_failure_details();
  {
    CapturedConsole console(dir.file("console"));
    for (const char* name : {"GONE.S44", "CUT.flac"}) {
      FileRun run = file_run_for({dir.file(name), dir.file("OUT.P16")});
      EXPECT_EQ(run_file(run).end, RunEnd::kFailed);
      const std::string out = console.take();
      lines.push_back(out.substr(out.rfind('*') + 1));
    }
  }
  show_failure_details(false);
  // The open's reason, in the words of the user's locale.
  EXPECT_EQ(lines[0].rfind(
                line_of(Text::kInputOpen) + dir.file("GONE.S44") + " (", 0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1], line_of(Text::kInputRead) + dir.file("CUT.flac") + "\n");
}

}  // namespace
}  // namespace rpkt
