// Output names, through the built binary: a derived name, a name in a
// folder given as the output, a typed name whose extension was replaced
// and a typed name of the input's own kind never replace what is there,
// unless "--force" is given; a typed name of another kind is replaced.
// Devices and FIFOs are written by their names. Every entry of the folder
// is compared before and after each run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_samples.h"
#include "support/run_binary.h"

namespace rpkt_test {
namespace {

namespace fs = std::filesystem;

// Every entry below `root`: a file by its bytes, a link by its target, a
// folder as such.
std::map<std::string, std::string> snapshot(const std::string& root) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(root);
       it != fs::recursive_directory_iterator(); ++it) {
    const std::string key = fs::relative(it->path(), root).string();
    if (it->is_symlink())
      entries[key] = "link to " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      entries[key] = "folder";
    else
      entries[key] = read_file(it->path().string());
  }
  return entries;
}

const Side kS44{16, true, 44100, false};
const std::string kSamples = "\1\2\3\4";  // one stereo frame

// What a case puts beside A.PHL: a file ("name", bytes), a folder ("name/")
// or a symbolic link ("name", "-> target").
using Neighbour = std::pair<std::string, std::string>;

void make(const TempDir& dir, const std::vector<Neighbour>& neighbours) {
  write_file(dir.file("A.PHL"), kSamples);
  for (const auto& [name, what] : neighbours) {
    fs::create_directories(fs::path(dir.file(name)).parent_path());
    if (name.back() == '/')
      fs::create_directory(dir.file(name));
    else if (what.rfind("-> ", 0) == 0)
      fs::create_symlink(what.substr(3), dir.file(name));
    else
      write_file(dir.file(name), what);
  }
}

TEST(E2eNames, MadeNamesNeverReplaceWhatIsThere) {
  const std::string in = report(true, "A.PHL", kS44);
  const std::string exists = in + sjis("出力ファイルが既に存在します\n");
  struct Case {
    const char* label;
    std::vector<Neighbour> neighbours;
    std::vector<std::string> args;
    const char* output;  // replaced by the samples; none: a refusal
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"derived name, a file", {{"A.S44", "kept"}}, {"A.PHL"}, nullptr},
      {"derived name, a folder", {{"A.S44/", ""}}, {"A.PHL"}, nullptr},
      {"derived name, a link to nowhere", {{"A.S44", "-> gone.S44"}}, {"A.PHL"}, nullptr},
      {"replaced extension", {{"OUT.S44", "kept"}}, {"A.PHL", "OUT.raw"}, nullptr},
      {"added extension", {{"OUT.S44", "kept"}}, {"A.PHL", "OUT"}, nullptr},
      {"typed whole, of the input's kind", {{"OUT.S44", "kept"}}, {"A.PHL", "OUT.S44"}, nullptr},
      {"typed whole, forced", {{"OUT.S44", "kept"}}, {"A.PHL", "OUT.S44", "--force"}, "OUT.S44"},
      {"forced, before the names", {{"A.S44", "kept"}}, {"--force", "A.PHL"}, "A.S44"},
      {"forced, after them", {{"OUT.S44", "kept"}}, {"A.PHL", "OUT.raw", "--force"}, "OUT.S44"},
      {"forced through a link", {{"A.S44", "-> B.S44"}, {"B.S44", "kept"}}, {"A.PHL", "--force"}, "B.S44"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    make(dir, c.neighbours);
    auto want = snapshot(dir.path());
    RunResult r = run_rpkt(c.args, dir.path());
    if (c.output) {
      want[c.output] = kSamples;
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out.substr(0, in.size()), in);
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, exists);
    }
    EXPECT_EQ(snapshot(dir.path()), want);
  }
}

// A name typed whole of the input's own kind, as a glob expands to
// (`rpkt *.S44`, `rpkt *.wav`): the same container, by the input's
// content, or headerless samples on both sides. Another kind is replaced.
TEST(E2eNames, TypedNamesOfTheInputsKindNeverReplaceAFile) {
  const std::string wav = wav_header(2, 44100, 16, 4) + "\2\1\4\3";
  struct Case {
    const char* label;
    std::vector<std::string> args;  // the output, B.*, is there
    bool refused;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"two takes", {"A.S44", "B.S44"}, true},
      {"takes of two members", {"A.M22", "B.S44"}, true},
      {"a take and an open format", {"A.S44", "B.P16"}, true},
      {"two WAV files", {"A.WAV", "B.wav"}, true},
      {"two AIFF files", {"A.AIF", "B.aiff"}, true},
      {"two FLAC files", {"A.FLA", "B.flac"}, true},
      {"a WAV file by its content", {"R.S44", "B.WAV"}, true},
      {"forced", {"A.S44", "B.S44", "--force"}, false},
      {"a take to WAV", {"A.S44", "B.WAV"}, false},
      {"a WAV file by its content to a take", {"R.S44", "B.S44"}, false},
      {"WAV to FLAC", {"A.WAV", "B.FLA"}, false},
      {"AIFF to WAV", {"A.AIF", "B.WAV"}, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    write_file(dir.file("A.S44"), kSamples);
    write_file(dir.file("A.M22"), kSamples);
    write_file(dir.file("A.WAV"), wav);
    write_file(dir.file("R.S44"), wav);
    ASSERT_EQ(run_rpkt({"A.S44", "A.AIF"}, dir.path()).status, 0);
    if (c.args[0] == "A.FLA" &&
        run_rpkt({"A.S44", "A.FLA"}, dir.path()).status != 0)
      continue;  // a build without FLAC
    write_file(dir.file(c.args[1]), "kept");
    auto want = snapshot(dir.path());
    const RunResult r = run_rpkt(c.args, dir.path());
    if (c.refused) {
      const std::string exists = sjis("出力ファイルが既に存在します\n");
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out.find(sjis("出力ＰＣＭ")), std::string::npos) << r.out;
      EXPECT_EQ(r.out.substr(r.out.size() - exists.size()), exists) << r.out;
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
      want[c.args[1]] = read_file(dir.file(c.args[1]));
      EXPECT_NE(want[c.args[1]], "kept");
    }
    EXPECT_EQ(snapshot(dir.path()), want);
  }
}

// An output that names the input itself ends with the same-file text,
// before any other: a name of the input's kind, forced or not, and a
// derived name, which a WAV file named as a take derives from its own
// channels and rate.
TEST(E2eNames, TheInputItselfIsTheSameFileFirst) {
  const Side s96{16, true, 96000, false};
  struct Case {
    const char* label;
    std::vector<std::string> args;
    const char* input;  // as the report names it
    Side side;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"typed", {"A.S44", "A.S44"}, "A.S44", kS44},
      {"typed otherwise, forced", {"--force", "A.S44", "./A.S44"}, "A.S44", kS44},
      {"derived from a WAV file", {"W.S44"}, "W.S44", kS44},
      {"derived, forced", {"W.S44", "--force"}, "W.S44", kS44},
      {"derived at a derived rate", {"H.S48"}, "H.S48", s96},
      {"in a folder output", {"W.S44", "."}, "W.S44", kS44},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    write_file(dir.file("A.S44"), kSamples);
    write_file(dir.file("W.S44"), wav_header(2, 44100, 16, 4) + kSamples);
    write_file(dir.file("H.S48"), wav_header(2, 96000, 16, 4) + kSamples);
    const auto want = snapshot(dir.path());
    const RunResult r = run_rpkt(c.args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, report(true, c.input, c.side) +
                         sjis("入力と出力が同じファイルです\n"));
    EXPECT_EQ(snapshot(dir.path()), want);
  }
}

// A WAV input at a rate outside the six takes the member whose rate
// divides it or is a multiple of it, the nearest such, and else the
// nearest: in the one-name form, in a folder output and on standard
// output.
TEST(E2eNames, RatesOutsideTheSixTakeTheNearestExactMember) {
  struct Case {
    uint32_t rate;
    int channels;
    const char* extension;
    int out_rate;
  };
  const std::vector<Case> cases = {
      {96000, 2, "S48", 48000}, {192000, 1, "M48", 48000},
      {88200, 2, "S44", 44100}, {176400, 2, "S44", 44100},
      {11025, 1, "M22", 22050}, {8000, 2, "S16", 16000},
      {37800, 2, "S44", 44100}, {44100, 1, "M44", 44100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    TempDir dir;
    std::filesystem::create_directory(dir.file("out"));
    write_file(dir.file("T.WAV"),
               wav_header(c.channels, c.rate, 16, 4) + kSamples);
    const Side in{16, c.channels == 2, static_cast<int>(c.rate), false};
    const Side out{16, c.channels == 2, c.out_rate, false};
    const std::string made = std::string("T.") + c.extension;
    RunResult r = run_rpkt({"T.WAV"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('*')),
              report(true, "T.WAV", in) + report(false, made, out));
    EXPECT_TRUE(file_exists(dir.file(made)));
    r = run_rpkt({"T.WAV", "out"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(file_exists(dir.file("out/" + made)));
    const StdioResult piped = run_rpkt_stdio({"T.WAV", "-"}, dir.path(), {});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err.substr(0, piped.err.find('*')),
              report(true, "T.WAV", in) + report(false, "-", out));
  }
}

// Devices and FIFOs are written by their names as typed, nothing added:
// a known extension names the format, else the input's one-name choice
// does. /dev/stdout is standard output, with the texts on standard error.
TEST(E2eNames, DevicesAndFifosAreWrittenByTheirNames) {
  TempDir dir;
  write_file(dir.file("A.PHL"), kSamples);
  write_file(dir.file("A.S44"), be16({1, 2}));
  const Side wav_side{16, true, 44100, false};

  RunResult r = run_rpkt({"A.S44", "/dev/null"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, run_output("A.S44", kS44, "/dev/null", wav_side, 4));
  EXPECT_FALSE(file_exists("/dev/null.WAV"));

  struct FifoCase {
    const char* name;
    const char* input;
    std::string samples;  // what the reader gets
  };
  const std::vector<FifoCase> fifos = {
      {"take.P16", "A.S44", le16({1, 2})},
      {"fifo", "A.PHL", kSamples},
  };
  for (const FifoCase& f : fifos) {
    SCOPED_TRACE(f.name);
    ASSERT_EQ(::mkfifo(dir.file(f.name).c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = read_file(dir.file(f.name)); });
    r = run_rpkt({f.input, f.name}, dir.path());
    reader.join();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, run_output(f.input, kS44, f.name, kS44, 4));
    EXPECT_EQ(got, f.samples);
  }

  const StdioResult piped =
      run_rpkt_stdio({"A.PHL", "/dev/stdout"}, dir.path(), {});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, kSamples);
  EXPECT_EQ(piped.err, run_output("A.PHL", kS44, "/dev/stdout", kS44, 4));
  EXPECT_FALSE(file_exists(dir.file("A.S44.S44")));
}

// Converting a take and then its WAV file back, with the one-name form
// each time: the second run would derive the take's own name.
TEST(E2eNames, ConvertingBackKeepsTheOriginal) {
  TempDir dir;
  const std::string take = be16({1000, -1000, 2000, -2000});
  write_file(dir.file("SONG.S44"), take);
  ASSERT_EQ(run_rpkt({"SONG.S44"}, dir.path()).status, 0);
  RunResult r = run_rpkt({"-v128", "SONG.WAV"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, report(true, "SONG.WAV", kS44) +
                       sjis("出力ファイルが既に存在します\n"));
  EXPECT_EQ(read_file(dir.file("SONG.S44")), take);
}

// "@" at the start of a text stands for the test folder's absolute path.
std::string expand(const std::string& text, const TempDir& dir) {
  return text.rfind('@', 0) == 0 ? dir.path() + text.substr(1) : text;
}

// A folder as the output: one that ends with '/' or one that exists, with
// the name the one-name form makes from the input's own file name.
TEST(E2eNames, FolderOutputsTakeTheInputsOwnName) {
  struct Case {
    const char* label;
    std::vector<Neighbour> neighbours;  // beside A.PHL and the folder out
    std::vector<std::string> args;
    const char* made;     // the new file, as the report names it
    const char* message;  // or the failure after the input report
  };
  const char* exists = "出力ファイルが既に存在します\n";
  const char* cannot_open = "出力ファイルを開けません\n";
  // clang-format off
  const std::vector<Case> cases = {
      {"relative, with the separator", {{"in/B.PHL", kSamples}}, {"in/B.PHL", "out/"}, "out/B.S44", nullptr},
      {"relative, without it", {{"in/B.PHL", kSamples}}, {"in/B.PHL", "out"}, "out/B.S44", nullptr},
      {"absolute, with the separator", {{"in/B.PHL", kSamples}}, {"@/in/B.PHL", "@/out/"}, "@/out/B.S44", nullptr},
      {"absolute, without it", {}, {"A.PHL", "@/out"}, "@/out/A.S44", nullptr},
      {"doubled separator", {}, {"A.PHL", "out//"}, "out//A.S44", nullptr},
      {"the current folder", {}, {"A.PHL", "."}, "./A.S44", nullptr},
      {"a link to a folder", {{"to-out", "-> out"}}, {"A.PHL", "to-out"}, "to-out/A.S44", nullptr},
      {"fixed-family input", {{"a/take.S44", kSamples}}, {"a/take.S44", "out/"}, "out/take.WAV", nullptr},
      {"every dot kept", {{"take.m22.PHL", kSamples}}, {"take.m22.PHL", "out"}, "out/take.m22.S44", nullptr},
      {"input options", {}, {"-mf4", "A.PHL", "out/"}, "out/A.M22", nullptr},
      {"the name is taken", {{"out/A.S44", "kept"}}, {"A.PHL", "out/"}, nullptr, exists},
      {"taken, and forced", {{"out/A.S44", "kept"}}, {"--force", "A.PHL", "out"}, "out/A.S44", nullptr},
      {"no such folder", {}, {"A.PHL", "none/"}, nullptr, cannot_open},
      {"a file with the separator", {{"file", "kept"}}, {"A.PHL", "file/"}, nullptr, cannot_open},
  };
  // clang-format on
  const Side m22{16, false, 22050, false};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    fs::create_directory(dir.file("out"));
    make(dir, c.neighbours);
    auto want = snapshot(dir.path());
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(expand(arg, dir));
    RunResult r = run_rpkt(args, dir.path());
    const std::string& input = c.args[c.args[0][0] == '-' ? 1 : 0];
    const bool m22_in = c.args[0] == "-mf4";
    const std::string in_report =
        report(true, expand(input, dir), m22_in ? m22 : kS44);
    if (c.made) {
      const std::string made = expand(c.made, dir);
      const bool to_wav = input.find(".S44") != std::string::npos;
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out.substr(0, r.out.find('*')),
                in_report + report(false, made, m22_in ? m22 : kS44));
      const std::string key =
          fs::relative(fs::weakly_canonical(fs::path(dir.path()) / made),
                       fs::canonical(dir.path()))
              .string();
      want[key] = to_wav ? read_file(fs::path(dir.path()) / made) : kSamples;
      if (to_wav) {
        EXPECT_EQ(want[key], wav_header(2, 44100, 16, 4) + "\2\1\4\3");
      }
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, in_report + sjis(c.message));
    }
    EXPECT_EQ(snapshot(dir.path()), want);
  }
}

// Two takes of one name from two folders into one folder: the second is
// refused, and the first one's output is kept.
TEST(E2eNames, TakesOfOneNameNeverMeetInAFolder) {
  TempDir dir;
  fs::create_directories(dir.file("out"));
  for (const char* folder : {"a", "b"}) {
    fs::create_directories(dir.file(folder));
    write_file(dir.file(std::string(folder) + "/take.PHL"),
               std::string(4, folder[0]));
  }
  EXPECT_EQ(run_rpkt({"a/take.PHL", "out/"}, dir.path()).status, 0);
  RunResult r = run_rpkt({"b/take.PHL", "out/"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, report(true, "b/take.PHL", kS44) +
                       sjis("出力ファイルが既に存在します\n"));
  EXPECT_EQ(read_file(dir.file("out/take.S44")), "aaaa");
}

// Standard input has no name to put in a folder.
TEST(E2eNames, StandardInputRefusesAFolderOutput) {
  TempDir dir;
  fs::create_directory(dir.file("out"));
  const std::string wav = wav_header(2, 44100, 16, 4) + kSamples;
  for (const char* out : {"out", "out/", "none/"}) {
    SCOPED_TRACE(out);
    Stdio stdio;
    stdio.input_pipe = true;
    stdio.input = wav;
    const StdioResult r = run_rpkt_stdio({"-", out}, dir.path(), stdio);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              report(true, "-", kS44) + sjis("出力ファイルを開けません\n"));
    EXPECT_TRUE(fs::is_empty(dir.file("out")));
  }
}

// File modes, for a user whom they bind: "--force" gets past a made
// name's check, never past a read-only file, and a read-only folder as the
// output takes nothing.
TEST(E2eNames, FileModesHoldForMadeNames) {
  const std::string in = report(true, "A.PHL", kS44);
  struct Case {
    const char* label;
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"read-only, taken", {"A.PHL"}, "出力ファイルが既に存在します\n"},
      {"read-only, forced", {"A.PHL", "--force"}, "出力ファイルを開けません\n"},
      {"read-only folder", {"A.PHL", "ro/"}, "出力ファイルを開けません\n"},
      {"read-only folder, no separator",
       {"A.PHL", "ro"},
       "出力ファイルを開けません\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    make(dir, {{"A.S44", "kept"}, {"ro/", ""}});
    const std::string why = unprivileged_runs(dir.path());
    if (!why.empty()) GTEST_SKIP() << why;
    fs::permissions(dir.file("A.S44"), fs::perms::owner_read);
    fs::permissions(dir.file("ro"),
                    fs::perms::owner_read | fs::perms::owner_exec);
    const auto want = snapshot(dir.path());
    Stdio stdio;
    stdio.unprivileged = true;
    const StdioResult r = run_rpkt_stdio(c.args, dir.path(), stdio);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, in + sjis(c.message));
    EXPECT_EQ(snapshot(dir.path()), want);
    fs::permissions(dir.file("ro"), fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace rpkt_test
