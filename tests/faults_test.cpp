// Runs that meet a hostile host: a full disk, inputs that open but cannot
// be read, outputs that cannot be made, the input named again as the
// output, and names and option runs of unusual bytes and lengths. Every
// failure must print exactly what came before and one message, end with
// status 1, and leave the input as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/e2e_samples.h"
#include "support/run_binary.h"

namespace rpkt_test {
namespace {

namespace fs = std::filesystem;

const Side kS44{16, true, 44100, false};

// 250 stereo frames of 16-bit samples, high byte first.
std::string s44_data() {
  std::vector<int> samples;
  for (int i = 0; i < 500; ++i) samples.push_back(i * 131 - 30000);
  return be16(samples);
}

struct Fault {
  const char* label;
  std::string input;  // written with s44_data(), unless a folder
  bool input_is_folder;
  std::vector<std::pair<std::string, std::string>> symlinks;  // name, target
  std::string hard_link;  // another name for the input
  std::vector<std::string> folders;
  std::vector<std::string> args;
  std::string before;   // what is printed before the message
  const char* message;  // UTF-8
};

std::vector<Fault> faults() {
  const std::string in = report(true, "IN.S44", kS44);
  const std::string too_long = std::string(5000, 'n') + ".S44";
  // clang-format off
  return {
      {"raw output on a full disk", "IN.S44", false,
       {{"OUT.P16", "/dev/full"}}, "", {}, {"IN.S44", "OUT.P16"},
       in + report(false, "OUT.P16", kS44) + "*", "出力ファイルに書き込めません\n"},
      {"WAV output on a full disk", "IN.S44", false,
       {{"OUT.WAV", "/dev/full"}}, "", {}, {"IN.S44", "OUT.WAV"}, in,
       "出力ファイルに書き込めません\n"},
      {"names with '%' on a full disk", "%s%n%d.S44", false,
       {{"%n%x%%.WAV", "/dev/full"}}, "", {}, {"%s%n%d.S44", "%n%x%%.WAV"},
       report(true, "%s%n%d.S44", kS44), "出力ファイルに書き込めません\n"},
      {"input is a folder", "d.PHL", true, {}, "", {}, {"d.PHL"}, "",
       "入力ファイルを開けません\n"},
      {"WAV input is a folder", "D.WAV", true, {}, "", {}, {"D.WAV", "O.S44"},
       "", "入力ファイルを開けません\n"},
      {"output folder missing", "IN.S44", false, {}, "", {},
       {"IN.S44", "none/OUT.P16"}, in, "出力ファイルを開けません\n"},
      {"derived name is a folder", "IN.S44", false, {}, "", {"IN.WAV"},
       {"IN.S44"}, in, "出力ファイルが既に存在します\n"},
      {"forced over a folder", "IN.S44", false, {}, "", {"IN.WAV"},
       {"--force", "IN.S44"}, in, "出力ファイルを開けません\n"},
      {"same name twice", "IN.S44", false, {}, "", {}, {"IN.S44", "IN.S44"},
       in, "入力と出力が同じファイルです\n"},
      {"same file spelt otherwise", "IN.S44", false, {}, "", {"sub"},
       {"IN.S44", "sub/../IN.S44"}, in, "入力と出力が同じファイルです\n"},
      {"output is a hard link", "IN.S44", false, {}, "HL.S44", {},
       {"IN.S44", "HL.S44"}, in, "入力と出力が同じファイルです\n"},
      {"output is a symbolic link", "IN.S44", false, {{"SL.P16", "IN.S44"}},
       "", {}, {"IN.S44", "SL.P16"}, in, "入力と出力が同じファイルです\n"},
      {"derived name links to the input", "IN.PHL", false,
       {{"IN.S44", "IN.PHL"}}, "", {}, {"IN.PHL"},
       report(true, "IN.PHL", kS44), "入力と出力が同じファイルです\n"},
      {"forced over a link to the input", "IN.PHL", false,
       {{"IN.S44", "IN.PHL"}}, "", {}, {"IN.PHL", "--force"},
       report(true, "IN.PHL", kS44), "入力と出力が同じファイルです\n"},
      {"name longer than the system takes", "", false, {}, "", {},
       {too_long}, "", "入力ファイルを開けません\n"},
  };
  // clang-format on
}

TEST(Faults, EndWithOneMessageAndLeaveTheInputAlone) {
  for (const Fault& f : faults()) {
    TempDir dir;
    for (const std::string& folder : f.folders)
      fs::create_directory(dir.file(folder));
    if (f.input_is_folder)
      fs::create_directory(dir.file(f.input));
    else if (!f.input.empty())
      write_file(dir.file(f.input), s44_data());
    for (const auto& [name, target] : f.symlinks)
      fs::create_symlink(target, dir.file(name));
    if (!f.hard_link.empty())
      fs::create_hard_link(dir.file(f.input), dir.file(f.hard_link));

    RunResult r = run_rpkt(f.args, dir.path());
    EXPECT_EQ(r.status, 1) << f.label;
    EXPECT_EQ(r.out, f.before + sjis(f.message)) << f.label;
    if (f.input_is_folder) {
      EXPECT_TRUE(fs::is_directory(dir.file(f.input)) &&
                  fs::is_empty(dir.file(f.input)))
          << f.label;
    } else if (!f.input.empty()) {
      EXPECT_TRUE(same_bytes(read_file(dir.file(f.input)), s44_data()))
          << f.label;
    }
  }
}

// A file-size limit makes a write fail part way, like a disk that fills,
// in the kernel copy of unchanged samples as in the conversion loop. The
// file holds a prefix of the full output (a WAV output its whole frames,
// behind a header that gives their length), and the marks before the message
// are those printed up to the chunk that completed the 16 KiB block of the
// file where the write failed (the whole run's marks when only the final
// write held it).
TEST(Faults, FileSizeLimitKeepsAPrefixAndTheMarksBeforeIt) {
  struct Job {
    const char* input;
    const char* output;
    Side in;
    Side out;
    size_t header;
    size_t out_per_chunk;  // output bytes of a full 16 KiB chunk
  };
  const Side p16{16, true, 44100, false};
  // clang-format off
  const Job jobs[] = {
      {"IN.S44", "OUT.PHL", kS44, kS44, 0, 16384},   // copied in the kernel
      {"IN.P16", "OUT.WAV", p16, p16, 44, 16384},    // unchanged, shifted
      {"IN.P16", "OUT.PHL", p16, kS44, 0, 16384},    // bytes swapped
      {"IN.S44", "OUT.M22", kS44, {16, false, 22050, false}, 0, 4096},
  };
  // clang-format on
  std::string data;
  for (int i = 0; i < 40 * 16384 + 1000; ++i)
    data.push_back(static_cast<char>(i * 7 + i / 300));
  const size_t chunks = data.size() / 16384 + 1;

  for (const Job& job : jobs) {
    TempDir whole;
    write_file(whole.file(job.input), data);
    ASSERT_EQ(run_rpkt({job.input, job.output}, whole.path()).status, 0);
    const std::string full = read_file(whole.file(job.output));
    for (size_t limit : {size_t{16384}, size_t{16384 * 5 + 44}, size_t{100000},
                         full.size() - 1}) {
      SCOPED_TRACE(std::string(job.output) + " " + std::to_string(limit));
      TempDir dir;
      write_file(dir.file(job.input), data);
      RunResult r = run_rpkt_limited({job.input, job.output}, dir.path(),
                                     static_cast<long>(limit));
      const size_t block_end = limit - limit % 16384 + 16384;
      size_t marks = chunks;
      for (size_t c = 0; c < chunks; ++c)
        if (job.header + (c + 1) * job.out_per_chunk >= block_end) {
          marks = std::min(c + 1, chunks);
          break;
        }
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, report(true, job.input, job.in) +
                           report(false, job.output, job.out) +
                           std::string(marks, '*') +
                           sjis("出力ファイルに書き込めません\n"));
      const std::string written = read_file(dir.file(job.output));
      size_t kept = limit - job.header;
      if (job.header > 0) {
        kept -= kept % 4;
        EXPECT_EQ(written.substr(0, job.header),
                  wav_header(2, 44100, 16, static_cast<uint32_t>(kept)));
      }
      ASSERT_EQ(written.size(), job.header + kept);
      EXPECT_TRUE(same_bytes(written.substr(job.header),
                             full.substr(job.header, kept)));
    }
  }
}

// A disk that fills in the LIST chunk of a tagged WAV output, after every
// sample went out: the file is cut back to its samples, under a header
// that counts them and no LIST, so that they are not lost behind a header
// of none. An odd count keeps its samples without the pad byte.
TEST(Faults, FileSizeLimitInTheTagsKeepsTheSamples) {
  for (const uint32_t samples : {4000u, 3999u}) {
    SCOPED_TRACE(samples);
    std::string data;
    for (uint32_t i = 0; i < samples; ++i)
      data.push_back(static_cast<char>(i * 5 + i / 40));
    const std::string list =
        chunk("LIST", "INFO" + chunk("INAM", std::string("Take one\0", 9)));
    std::string input = wav_header(1, 22050, 8, samples) + data;
    if (samples & 1) input.push_back('\0');
    input += list;
    std::string riff_size;
    put_le(riff_size, static_cast<uint32_t>(input.size() - 8), 4);
    input.replace(4, 4, riff_size);
    TempDir dir;
    write_file(dir.file("IN.WAV"), input);
    const long limit = static_cast<long>(44 + samples + 6);
    const RunResult r =
        run_rpkt_limited({"IN.WAV", "OUT.WAV"}, dir.path(), limit);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(sjis("出力ファイルに書き込めません\n")),
              std::string::npos);
    EXPECT_EQ(read_file(dir.file("OUT.WAV")),
              wav_header(1, 22050, 8, samples) + data);
  }
}

// Names are printed as the bytes they are, never read as a format.
TEST(Faults, PercentSignsInNamesArePrintedLiterally) {
  TempDir dir;
  const std::string in = "%s%n%d%%.PC8";
  const std::string out = "%x%p%n.P16";
  write_file(dir.file(in), std::string(300, '\x40'));
  RunResult r = run_rpkt({in, out}, dir.path());
  const Side side{8, true, 44100, false};
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, run_output(in, side, out, {16, true, 44100, false}, 300));
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += hex("00 40");
  EXPECT_TRUE(same_bytes(read_file(dir.file(out)), expected));
}

// Some 3,200 characters in a dozen folders, all of them kept: the derived
// output lands beside the input with the whole base name.
TEST(Faults, NameOfThousandsOfCharactersIsKeptWhole) {
  TempDir dir;
  std::string folders;
  for (int i = 0; i < 12; ++i) {
    folders += std::string(250, static_cast<char>('a' + i)) + "/";
    fs::create_directory(dir.file(folders));
  }
  const std::string base = folders + std::string(200, 't');
  const std::string data = s44_data();
  write_file(dir.file(base + ".S44"), data);
  ASSERT_GT(base.size(), 3200u);

  RunResult r = run_rpkt({base + ".S44"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            run_output(base + ".S44", kS44, base + ".WAV", kS44, data.size()));
  const std::string wav = read_file(dir.file(base + ".WAV"));
  EXPECT_EQ(wav.size(), 44 + data.size());
  EXPECT_EQ(wav.substr(0, 44),
            wav_header(2, 44100, 16, static_cast<uint32_t>(data.size())));
}

// A byte from 0x80 up ends an option run: what follows it in the same
// argument sets nothing, while what precedes it counts. The one exception
// is the byte right after 'f', which is its selector and is stepped over.
TEST(Faults, OptionRunsEndAtBytesFrom0x80) {
  struct Case {
    std::vector<std::string> options_before;  // before the input name
    std::vector<std::string> options_after;   // before the output name
    bool stereo;
    std::string sample;  // one output sample, low byte first
  };
  // clang-format off
  const Case cases[] = {
      {{"-s\x80m"}, {}, true, "00 40"},
      {{"-\xffm"}, {}, true, "00 40"},
      {{"-m"}, {"-\x81s"}, false, "00 40"},
      {{"-f\x81m"}, {}, false, "00 40"},
      {{"-m\xe9" "f0"}, {}, false, "00 40"},
      {{"-m", "-v12\x80s"}, {}, false, "00 03"},
      {{"-v\xff" "128"}, {}, true, "00 40"},
  };
  // clang-format on
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("IN.PC8"), std::string(100, '\x40'));
    std::vector<std::string> args = c.options_before;
    args.push_back("IN.PC8");
    args.insert(args.end(), c.options_after.begin(), c.options_after.end());
    args.push_back("OUT.P16");
    const std::string label = args[0];

    RunResult r = run_rpkt(args, dir.path());
    EXPECT_EQ(r.status, 0) << label;
    EXPECT_EQ(r.out, run_output("IN.PC8", {8, c.stereo, 44100, false},
                                "OUT.P16", {16, c.stereo, 44100, false}, 100))
        << label;
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += hex(c.sample);
    EXPECT_TRUE(same_bytes(read_file(dir.file("OUT.P16")), expected)) << label;
  }
}

}  // namespace
}  // namespace rpkt_test
