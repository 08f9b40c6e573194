// The libsndfile reader in-process, on files that sndfile-convert, sox and
// ffmpeg write: every container and coding hands out what libsndfile's own
// API decodes from the file by its name (and, for the ADPCM codings, what
// sox decodes), from a file and from a stream; cut files, failing sources,
// bad headers and the tags. A test whose tool is missing says so and skips.
#include "formats/sndfile/sndfile_reader.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "formats/sndfile/sndfile_side.h"
#include "support/e2e_samples.h"
#include "support/run_binary.h"

namespace rpkt {
namespace {

bool have_tool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// `command` with {in} and {out} filled in, run quietly; true when it
// wrote `out`.
bool make_file(std::string command, const std::string& in,
               const std::string& out) {
  for (const auto& [key, value] :
       {std::pair<std::string, std::string>{"{in}", in}, {"{out}", out}})
    command.replace(command.find(key), key.size(), "'" + value + "'");
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0 &&
         rpkt_test::file_exists(out);
}

// The two signals the files are made from: a sweep and a square wave at
// full scale, which lossy codings take past 1.0 (the clipping), in stereo
// at 22.05 kHz, and in mono at 8 kHz for the codings made for telephony.
std::string make_source(const rpkt_test::TempDir& dir, bool mono8k) {
  const std::string name = dir.file(mono8k ? "mono8k.wav" : "stereo.wav");
  const std::string shape = mono8k ? "-r 8000 -c 1" : "-r 22050 -c 2";
  const std::string command = "sox -n " + shape + " -b 16 '" + name +
                              "' synth 0.4 sine 200-5000 square 441 "
                              "remix - gain -n 0 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return "";
  return name;
}

// What a file holds as the reader is to hand it out, decoded by libsndfile
// from the file by name: `coding` picks the read, and lossy codings are
// read as floats and rounded here (times 32768, nearest, ties to even,
// clipped).
std::string reference_bytes(const std::string& path, SampleCoding coding,
                            bool lossy) {
  SF_INFO info = {};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return "<libsndfile does not open it>";
  std::string bytes;
  const size_t samples = static_cast<size_t>(info.frames) * info.channels;
  if (lossy || coding == kCodingFloat32) {
    std::vector<float> v(samples);
    v.resize(static_cast<size_t>(sf_readf_float(file, v.data(), info.frames)) *
             info.channels);
    for (float x : v) {
      if (!lossy) {
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        rpkt_test::put_le(bytes, bits, 4);
        continue;
      }
      double r = std::nearbyint(static_cast<double>(x) * 32768.0);
      r = r < -32768 ? -32768 : (r > 32767 ? 32767 : r);
      rpkt_test::put_le(bytes, static_cast<uint32_t>(static_cast<int32_t>(r)),
                        2);
    }
  } else if (coding == kCodingFloat64) {
    std::vector<double> v(samples);
    v.resize(static_cast<size_t>(sf_readf_double(file, v.data(), info.frames)) *
             info.channels);
    for (double x : v) {
      uint64_t bits;
      std::memcpy(&bits, &x, 8);
      rpkt_test::put_le(bytes, static_cast<uint32_t>(bits), 4);
      rpkt_test::put_le(bytes, static_cast<uint32_t>(bits >> 32), 4);
    }
  } else {
    std::vector<int> v(samples);
    v.resize(static_cast<size_t>(sf_readf_int(file, v.data(), info.frames)) *
             info.channels);
    const int width = sample_bytes(coding);
    for (int x : v)
      rpkt_test::put_le(bytes, static_cast<uint32_t>(x) >> (32 - 8 * width),
                        width);
  }
  sf_close(file);
  return bytes;
}

// sox's decoding, as signed 16-bit samples, low byte first.
std::string sox_bytes(const rpkt_test::TempDir& dir, const std::string& path) {
  const std::string raw = dir.file("sox.raw");
  if (!make_file("sox {in} -t raw -e signed-integer -b 16 -L {out}", path, raw))
    return "<sox does not decode it>";
  return rpkt_test::read_file(raw);
}

// A file in memory, read as a file (`seekable`) or as a stream, that fails
// every read from `fail_at` on.
struct Memory {
  std::string bytes;
  size_t fail_at = SIZE_MAX;
  size_t at = 0;
};

int64_t read_memory(void* context, uint8_t* into, size_t count) {
  Memory& m = *static_cast<Memory*>(context);
  // As a file's read: short only at the end, and none past a failure.
  if (m.at + count > m.fail_at) return -1;
  const size_t end = std::min({m.bytes.size(), m.fail_at, m.at + count});
  if (end <= m.at) return 0;
  const size_t n = end - m.at;
  m.bytes.copy(reinterpret_cast<char*>(into), n, m.at);
  m.at += n;
  return static_cast<int64_t>(n);
}

bool seek_memory(void* context, uint64_t offset) {
  static_cast<Memory*>(context)->at = static_cast<size_t>(offset);
  return true;
}

SndfileSource source_of(Memory& memory, bool seekable) {
  if (!seekable) return {&read_memory, nullptr, &memory, -1};
  return {&read_memory, &seek_memory, &memory,
          static_cast<int64_t>(memory.bytes.size())};
}

// Reads in pieces of `piece` bytes until one comes back short.
std::string read_all(SndfileReader& reader, size_t piece, bool* failed) {
  std::string out;
  std::vector<uint8_t> buffer(piece);
  for (;;) {
    const Transfer t = reader.read(buffer.data(), piece);
    out.append(reinterpret_cast<const char*>(buffer.data()), t.done);
    if (t.done < piece) {
      if (failed != nullptr) *failed = t.failed;
      return out;
    }
  }
}

struct Case {
  const char* name;
  const char* tool;     // the program the command runs
  const char* command;  // with {in} and {out}
  const char* file;     // its name: the extension picks the container
  bool mono8k;          // made from the 8 kHz mono signal
  SampleCoding coding;  // as the reader hands it out
  int valid_bits;
  bool lossy;      // read as floats, narrowed to 16 bits
  bool sox_check;  // sox's decoding must agree too
  bool streams;    // libsndfile reads it without seeking
};

constexpr SampleCoding k8 = kCoding8Bit, k16 = kCoding16Low, k24 = kCoding24Low,
                       k32 = kCoding32Low, kF = kCodingFloat32,
                       kD = kCodingFloat64;

const Case kCases[] = {
    {"W64 16-bit", "sox", "sox {in} {out}", "a.w64", false, k16, 16, false,
     false, false},
    {"W64 double", "sndfile-convert", "sndfile-convert -float64 {in} {out}",
     "a.w64", false, kD, 0, false, false, false},
    {"AU 24-bit", "sox", "sox {in} -b 24 {out}", "a.au", false, k24, 24, false,
     false, true},
    {"AU float", "sndfile-convert", "sndfile-convert -float32 {in} {out}",
     "a.au", false, kF, 0, false, false, true},
    {"AU mu-law", "sox", "sox {in} -e mu-law {out}", "a.au", false, k16, 16,
     false, false, true},
    {"VOC 8-bit", "sox", "sox {in} -b 8 {out}", "a.voc", false, k8, 8, false,
     false, false},
    {"VOC 16-bit", "sndfile-convert", "sndfile-convert -pcm16 {in} {out}",
     "a.voc", false, k16, 16, false, false, true},
    {"CAF 32-bit", "ffmpeg", "ffmpeg -i {in} -c:a pcm_s32be {out}", "a.caf",
     false, k32, 32, false, false, false},
    {"CAF ALAC 20-bit", "sndfile-convert", "sndfile-convert -alac20 {in} {out}",
     "a.caf", false, k24, 20, false, false, false},
    {"8SVX", "sox", "sox {in} -b 8 {out}", "a.8svx", true, k8, 8, false, false,
     false},
    {"IRCAM", "sox", "sox {in} {out}", "a.sf", false, k16, 16, false, false,
     true},
    {"NIST Sphere", "sox", "sox {in} {out}", "a.sph", false, k16, 16, false,
     false, true},
    {"AVR", "sox", "sox {in} {out}", "a.avr", true, k16, 16, false, false,
     true},
    {"PAF 24-bit", "sndfile-convert", "sndfile-convert -pcm24 {in} {out}",
     "a.paf", false, k24, 24, false, false, false},
    {"AIFF DWVW 16-bit", "sndfile-convert",
     "sndfile-convert -dwvw16 {in} {out}", "a.aif", true, k16, 16, false, false,
     false},
    {"IMA ADPCM WAV (libsndfile)", "sndfile-convert",
     "sndfile-convert -ima-adpcm {in} {out}", "a.wav", false, k16, 16, false,
     true, false},
    {"IMA ADPCM WAV (ffmpeg)", "ffmpeg",
     "ffmpeg -i {in} -c:a adpcm_ima_wav {out}", "a.wav", false, k16, 16, false,
     true, false},
    {"MS ADPCM WAV (libsndfile)", "sndfile-convert",
     "sndfile-convert -ms-adpcm {in} {out}", "a.wav", false, k16, 16, false,
     true, false},
    {"MS ADPCM WAV (ffmpeg)", "ffmpeg", "ffmpeg -i {in} -c:a adpcm_ms {out}",
     "a.wav", false, k16, 16, false, true, false},
    {"GSM 6.10 WAV", "sndfile-convert", "sndfile-convert -gsm610 {in} {out}",
     "a.wav", true, k16, 16, false, true, false},
    {"Ogg Vorbis", "ffmpeg", "ffmpeg -i {in} -c:a libvorbis {out}", "a.ogg",
     false, k16, 16, true, false, false},
    {"Ogg Opus", "ffmpeg", "ffmpeg -i {in} -c:a libopus -ar 48000 {out}",
     "a.opus", false, k16, 16, true, false, false},
    {"MP3", "ffmpeg", "ffmpeg -i {in} -c:a libmp3lame {out}", "a.mp3", false,
     k16, 16, true, false, false},
};

class SndfileFiles : public ::testing::TestWithParam<Case> {};

TEST_P(SndfileFiles, ReadAsLibsndfileDecodesThem) {
  const Case& c = GetParam();
  for (const char* tool : {"sox", c.tool})
    if (!have_tool(tool)) GTEST_SKIP() << "needs " << tool;
  rpkt_test::TempDir dir;
  const std::string source = make_source(dir, c.mono8k);
  ASSERT_FALSE(source.empty());
  const std::string path = dir.file(c.file);
  if (!make_file(c.command, source, path))
    GTEST_SKIP() << c.tool << " does not write this file here";
  const std::string want = reference_bytes(path, c.coding, c.lossy);
  ASSERT_GT(want.size(), 1000u);

  Memory file{rpkt_test::read_file(path)};
  SndfileReader reader(source_of(file, true));
  ASSERT_EQ(reader.open(), SndfileOpen::kOk) << reader.reason();
  EXPECT_EQ(reader.info().coding, c.coding);
  EXPECT_EQ(reader.info().valid_bits, c.valid_bits);
  EXPECT_EQ(
      reader.info().frames * frame_bytes(c.coding, reader.info().channels),
      want.size());
  bool failed = true;
  // An odd piece size cuts samples and frames between reads.
  EXPECT_TRUE(read_all(reader, 4099, &failed) == want);
  EXPECT_FALSE(failed);
  EXPECT_EQ(reader.end(), SndfileEnd::kWhole);
  if (c.sox_check) {
    EXPECT_TRUE(sox_bytes(dir, path) == want);
  }

  // From a stream: the same samples, or the text for a container that
  // libsndfile reads only by seeking, before any sample.
  Memory stream{file.bytes};
  SndfileReader streamed(source_of(stream, false));
  const SndfileOpen opened = streamed.open();
  if (!c.streams) {
    EXPECT_EQ(opened, SndfileOpen::kNeedsSeek);
    return;
  }
  ASSERT_EQ(opened, SndfileOpen::kOk) << streamed.reason();
  EXPECT_TRUE(read_all(streamed, 65536, &failed) == want);
  EXPECT_EQ(streamed.end(), SndfileEnd::kWhole);
}

INSTANTIATE_TEST_SUITE_P(Containers, SndfileFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p)))
                               name += *p;
                           return name;
                         });

// A file made by `command` from the stereo signal, or empty with the
// reason to skip in `why`.
std::string made(const rpkt_test::TempDir& dir, const std::string& tool,
                 const std::string& command, const std::string& name,
                 std::string& why) {
  for (const std::string& t : {std::string("sox"), tool})
    if (!have_tool(t)) {
      why = "needs " + t;
      return "";
    }
  const std::string source = make_source(dir, false);
  const std::string path = dir.file(name);
  if (source.empty() || !make_file(command, source, path)) {
    why = tool + " does not write " + name + " here";
    return "";
  }
  return path;
}

// A file cut inside its samples, which libsndfile reads as a shorter whole
// file: every whole frame it holds, then the end says the data is short.
// Of a cut IMA ADPCM block libsndfile makes up the rest as silence: the
// frames before the read that met the cut are handed out, and no more.
TEST(SndfileReader, CutFileGivesItsFramesThenEndsShort) {
  struct Cut {
    const char* tool;
    const char* command;
    const char* file;
    bool stream;
    SampleCoding coding;
    bool in_blocks;
  };
  const Cut cuts[] = {
      {"sox", "sox {in} {out}", "a.au", false, kCoding16Low, false},
      {"sox", "sox {in} {out}", "a.au", true, kCoding16Low, false},
      {"sox", "sox {in} -b 24 {out}", "a.caf", false, kCoding24Low, false},
      {"sndfile-convert", "sndfile-convert -ima-adpcm {in} {out}", "a.wav",
       false, kCoding16Low, true},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(std::string(cut.file) + (cut.stream ? " as a stream" : ""));
    rpkt_test::TempDir dir;
    std::string why;
    const std::string path = made(dir, cut.tool, cut.command, cut.file, why);
    if (path.empty()) GTEST_SKIP() << why;
    std::string bytes = rpkt_test::read_file(path);
    bytes.resize(bytes.size() - 1001);
    rpkt_test::write_file(path, bytes);
    const std::string want = reference_bytes(path, cut.coding, false);
    Memory memory{bytes};
    SndfileReader reader(source_of(memory, !cut.stream));
    ASSERT_EQ(reader.open(), SndfileOpen::kOk);
    bool failed = false;
    const std::string got = read_all(reader, 65536, &failed);
    const size_t frame = frame_bytes(cut.coding, 2);
    EXPECT_GT(reader.info().header_frames, got.size() / frame);
    if (cut.in_blocks) {
      // At most the cut block (2041 frames in 2048 bytes) and the read of
      // 256 frames that met it are left out.
      EXPECT_GE(got.size() + (2041 + 256) * frame, want.size());
      EXPECT_TRUE(want.compare(0, got.size(), got) == 0);
    } else {
      EXPECT_TRUE(got == want);
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(reader.end(), SndfileEnd::kShort);
  }
}

// A source that fails part way: the frames before the failure, then the
// end says so; from a file and from a stream alike.
TEST(SndfileReader, FailingSourceEndsInAReadError) {
  rpkt_test::TempDir dir;
  std::string why;
  const std::string path = made(dir, "sox", "sox {in} {out}", "a.au", why);
  if (path.empty()) GTEST_SKIP() << why;
  const std::string whole = reference_bytes(path, kCoding16Low, false);
  for (const bool seekable : {true, false}) {
    Memory memory{rpkt_test::read_file(path)};
    memory.fail_at = memory.bytes.size() / 2;
    SndfileReader reader(source_of(memory, seekable));
    ASSERT_EQ(reader.open(), SndfileOpen::kOk);
    bool failed = false;
    const std::string got = read_all(reader, 1000, &failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(reader.end(), SndfileEnd::kReadError);
    EXPECT_LT(got.size(), whole.size());
    EXPECT_TRUE(whole.compare(0, got.size(), got) == 0);
  }
  // A source that fails at once fails the open.
  Memory none{"", 0};
  SndfileReader reader(source_of(none, true));
  EXPECT_EQ(reader.open(), SndfileOpen::kReadError);
}

// Bytes of no container libsndfile knows, from a file or a stream, and
// more channels than rpkt converts (nine; eight are read).
TEST(SndfileReader, RefusesWhatItCannotConvert) {
  for (const bool seekable : {true, false}) {
    Memory memory{std::string(4096, 'x')};
    SndfileReader reader(source_of(memory, seekable));
    EXPECT_EQ(reader.open(), SndfileOpen::kBadHeader);
    EXPECT_FALSE(reader.reason().empty());
  }
  rpkt_test::TempDir dir;
  std::string why;
  const std::string path =
      made(dir, "sox", "sox {in} {out} remix 1 2 1 2 1 2 1 2 1", "a.w64", why);
  if (path.empty()) GTEST_SKIP() << why;
  Memory memory{rpkt_test::read_file(path)};
  SndfileReader reader(source_of(memory, true));
  EXPECT_EQ(reader.open(), SndfileOpen::kChannels);
  // Eight are read.
  const std::string eight =
      made(dir, "sox", "sox {in} {out} remix 1 2 1 2 1 2 1 2", "b.w64", why);
  ASSERT_FALSE(eight.empty()) << why;
  Memory eight_memory{rpkt_test::read_file(eight)};
  SndfileReader eight_reader(source_of(eight_memory, true));
  ASSERT_EQ(eight_reader.open(), SndfileOpen::kOk);
  EXPECT_EQ(eight_reader.info().channels, 8);
}

// ffmpeg's -metadata, as libsndfile reads it from a WAV's LIST/INFO and
// from Vorbis comments, in the order of the INFO mapping.
TEST(SndfileReader, StringsBecomeTheTagFields) {
  const std::string metadata =
      " -metadata title=Tune -metadata artist=Band -metadata album=Record"
      " -metadata date=1994 -metadata genre=Chiptune -metadata comment=Hi"
      " -metadata track=7 -metadata copyright=Nobody";
  // libsndfile reads no track number from INFO, and no comment from
  // Vorbis comments.
  struct Tagged {
    const char* file;
    const char* codec;
    const char* fields;
  };
  for (const Tagged& tagged :
       {Tagged{"a.wav", "adpcm_ima_wav",
               "TITLE=Tune;ARTIST=Band;ALBUM=Record;DATE=1994;"
               "GENRE=Chiptune;COMMENT=Hi;COPYRIGHT=Nobody;"},
        Tagged{"a.ogg", "libvorbis",
               "TITLE=Tune;ARTIST=Band;ALBUM=Record;DATE=1994;"
               "GENRE=Chiptune;TRACKNUMBER=7;COPYRIGHT=Nobody;"}}) {
    SCOPED_TRACE(tagged.file);
    rpkt_test::TempDir dir;
    std::string why;
    const std::string path =
        made(dir, "ffmpeg",
             "ffmpeg -i {in} -c:a " + std::string(tagged.codec) + metadata +
                 " {out}",
             tagged.file, why);
    if (path.empty()) GTEST_SKIP() << why;
    Memory memory{rpkt_test::read_file(path)};
    SndfileReader reader(source_of(memory, true));
    ASSERT_EQ(reader.open(), SndfileOpen::kOk);
    Tags tags;
    reader.add_tags(tags);
    std::string got;
    for (const Tag& tag : tags.fields)
      if (tag.name != "ENCODER") got += tag.name + "=" + tag.value + ";";
    EXPECT_EQ(got, tagged.fields);
  }
}

// The side fills the input side of the settings from a file by name.
TEST(SndfileSide, FillsTheInputSide) {
  rpkt_test::TempDir dir;
  std::string why;
  const std::string path =
      made(dir, "sndfile-convert", "sndfile-convert -alac20 {in} {out}",
           "a.caf", why);
  if (path.empty()) GTEST_SKIP() << why;
  File input;
  ASSERT_TRUE(file_open(input, path.c_str(), OpenMode::kRead));
  // The bytes a caller read to tell the format are read again.
  uint8_t head[12];
  ASSERT_EQ(file_read(input, head, sizeof head), 12);
  ConvSettings settings;
  settings.channels[kInputSide] = 1;  // an option, overwritten
  SndfileSides sides;
  Tags tags;
  const uint64_t bytes = resolve_sndfile_input(settings, input, sides, head,
                                               sizeof head, "CAF", tags);
  EXPECT_EQ(settings.coding[kInputSide], kCoding24Low);
  EXPECT_EQ(settings.channels[kInputSide], 2);
  EXPECT_EQ(settings.rate[kInputSide], 22050);
  EXPECT_EQ(settings.sign[kInputSide], kSigned);
  EXPECT_EQ(settings.valid_bits[kInputSide], 20);
  const std::string want = reference_bytes(path, kCoding24Low, false);
  EXPECT_EQ(bytes, want.size());
  std::string got(want.size() + 1, '\0');
  const Transfer t = sndfile_input_read(
      sides, reinterpret_cast<uint8_t*>(got.data()), got.size());
  got.resize(t.done);
  EXPECT_TRUE(got == want);
  Text failure = Text::kCount;
  EXPECT_FALSE(sndfile_input_failed(sides, failure));
  release_sndfile_sides(sides);
  file_close(input);
}

// Standard input through a pipe: its first bytes, read to tell the
// format, come first, then the pipe's; its length is not known.
TEST(SndfileSide, ReadsAPipeAfterTheBytesReadAhead) {
  rpkt_test::TempDir dir;
  std::string why;
  const std::string path =
      made(dir, "sox", "sox {in} -b 24 {out}", "a.au", why);
  if (path.empty()) GTEST_SKIP() << why;
  const std::string bytes = rpkt_test::read_file(path);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    File out;
    out.fd = ends[1];
    file_write_all(out, bytes.data(), bytes.size());
    file_close(out);
  });
  File input;
  input.fd = ends[0];
  uint8_t head[12];
  ASSERT_EQ(file_read(input, head, sizeof head), 12);
  ConvSettings settings;
  SndfileSides sides;
  Tags tags;
  EXPECT_EQ(resolve_sndfile_input(settings, input, sides, head, sizeof head,
                                  "AU", tags),
            kSizeUnknown);
  EXPECT_EQ(settings.coding[kInputSide], kCoding24Low);
  const std::string want = reference_bytes(path, kCoding24Low, false);
  std::string got(want.size() + 1, '\0');
  const Transfer t = sndfile_input_read(
      sides, reinterpret_cast<uint8_t*>(got.data()), got.size());
  got.resize(t.done);
  EXPECT_TRUE(got == want);
  Text failure = Text::kCount;
  EXPECT_FALSE(sndfile_input_failed(sides, failure));
  release_sndfile_sides(sides);
  writer.join();
  file_close(input);
}

// Old VOC and 8SVX files are often at 4 to 8 kHz: rates from 1,000 Hz
// fill the input side as any other.
TEST(SndfileSide, TakesRatesFrom1000Hz) {
  const struct {
    const char* command;
    const char* file;
    const char* container;
    RateCode rate;
  } cases[] = {
      {"sox {in} -r 1000 {out}", "a.voc", "VOC", 1000},
      {"sox {in} -c 1 -r 4000 {out}", "b.8svx", "SVX", 4000},
      {"sox {in} -r 7999 {out}", "c.au", "AU", 7999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    rpkt_test::TempDir dir;
    std::string why;
    const std::string path = made(dir, "sox", c.command, c.file, why);
    if (path.empty()) GTEST_SKIP() << why;
    File input;
    ASSERT_TRUE(file_open(input, path.c_str(), OpenMode::kRead));
    ConvSettings settings;
    SndfileSides sides;
    Tags tags;
    resolve_sndfile_input(settings, input, sides, nullptr, 0, c.container,
                          tags);
    EXPECT_EQ(settings.rate[kInputSide], c.rate);
    release_sndfile_sides(sides);
    file_close(input);
  }
}

}  // namespace
}  // namespace rpkt
