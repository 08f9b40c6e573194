// WAV files through the built binary: the header written field by field
// with its final length, and inputs read by their chunks, or refused with
// the message that says why before any output exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/e2e_samples.h"
#include "support/run_binary.h"

namespace rpkt_test {
namespace {

// One successful run: check() writes input_bytes under the name input, passes args to the binary
// as they stand, and expects status 0, a report of both sides and exactly output_bytes in the file
// output. Refused inputs go through Layout instead, because this form has no place for a message.
struct Case {
  const char* label;
  std::vector<std::string> args;
  const char* input;
  // The whole input file. For a WAV it is wav_header() plus samples, as check() takes a fixed
  // header length off to find the sample bytes.
  std::string input_bytes;
  Side in;
  // The name the run must write, also where args leave it out: {"SONG.S44"} alone has to give
  // SONG.WAV, and a mono 16 kHz SONG.WAV alone has to give SONG.M16.
  const char* output;
  Side out;
  // Compared with the whole output file, so a WAV output lists its header here too, with the final
  // data length in it.
  std::string output_bytes;
};

// The label is streamed into the expectations themselves, so a failing case names itself while the
// remaining checks and cases still run.
void check(const Case& c) {
  TempDir dir;
  write_file(dir.file(c.input), c.input_bytes);
  RunResult r = run_rpkt(c.args, dir.path());
  // The match is on the upper-case spelling in the input name only. An input called "A.wave" would
  // count as headerless here, and the output's name plays no part.
  const bool wav_in = std::string(c.input).find(".WAV") != std::string::npos;
  // A canonical header takes 44 bytes: 12 for RIFF and WAVE, 24 for the "fmt " chunk and 8 for the
  // "data" header. A header-only WAV thus leaves 0. A WAV input with further chunks would give too
  // large a count, and one below 44 bytes would wrap around, so neither belongs in a Case.
  const size_t data = c.input_bytes.size() - (wav_in ? 44 : 0);
  EXPECT_EQ(r.status, 0) << c.label;
  // The expected text depends on the number of sample bytes as well as on the two sides, since
  // progress marks follow the report. That is why the header must not be counted in data.
  EXPECT_EQ(r.out, run_output(c.input, c.in, c.output, c.out, data)) << c.label;
  EXPECT_TRUE(same_bytes(read_file(dir.file(c.output)), c.output_bytes))
      << c.label;
}

// The last flag is set for the unsigned 8-bit samples of WAV files and clear for signed ones, as
// the 8-bit cases below show.
constexpr Side kStereo44{16, true, 44100, false};

// The inputs here have no header, so the lengths in the expected headers come from the samples
// alone. An empty input still yields a complete 44-byte WAV of length 0. The 8-bit case moves each
// byte by 0x80: 00 becomes 80, 7F becomes FF, 80 becomes 00 and FF becomes 7F.
TEST(E2eWav, OutputHeaderCarriesTheFinalLength) {
  // Three chunks of stereo frames: the length is counted across chunks.
  std::vector<int> samples(20000);
  // 331 is odd, so i * 331 modulo 65536 repeats no value within 20,000 samples, and a lost,
  // doubled or swapped chunk changes the bytes. The values run from -32768 (i = 0) upwards and
  // wrap at i = 198, where 65538 gives -32766. The 40,000 bytes fill two chunks of 16,384 and part
  // of a third.
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int>(i * 331 % 65536) - 32768;
  // clang-format off
  const std::vector<Case> cases = {
      {"fixed family alone", {"SONG.S44"}, "SONG.S44", be16(samples),
       kStereo44, "SONG.WAV", kStereo44,
       wav_header(2, 44100, 16, 40000) + le16(samples)},
      {"empty input", {"E.S44"}, "E.S44", "", kStereo44, "E.WAV", kStereo44,
       wav_header(2, 44100, 16, 0)},
      {"signed 8-bit becomes unsigned", {"VOICE.PC8", "VOICE.WAV"},
       "VOICE.PC8", hex("00 7F 80 FF"), {8, true, 44100, false}, "VOICE.WAV",
       {8, true, 44100, true}, wav_header(2, 44100, 8, 4) + hex("80 FF 00 7F")},
      {"22.05 kHz mono 16-bit", {"-m", "-f4", "V.P16", "V.WAV"}, "V.P16",
       le16({1, -2, 3}), {16, false, 22050, false}, "V.WAV",
       {16, false, 22050, false},
       wav_header(1, 22050, 16, 6) + le16({1, -2, 3})},
      {".wave is WAV", {"A.M22", "A.wave"}, "A.M22", be16({0x1234}),
       {16, false, 22050, false}, "A.wave", {16, false, 22050, false},
       wav_header(1, 22050, 16, 2) + hex("34 12")},
  };
  // clang-format on
  for (const Case& c : cases) check(c);
}

// Unsigned 8-bit input is centred and then widened: 80 becomes 0, FF becomes 0x7F00, 00 becomes
// -0x8000. Doubling the rate puts the mean of two neighbours between them, rounded down: 70 and FF
// give B7, FF and 00 give 7F. Nothing follows the last sample, so 5 samples become 9 and not 10.
TEST(E2eWav, CanonicalInputsAreReadByTheirHeader) {
  // 100 stereo frames, 400 bytes, with a constant 1000 on the left and 3000 on the right. With a
  // constant signal the rate change cannot alter the level, so the expected value depends on the
  // channel mix alone.
  const std::string constant_pair = [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += le16({1000, 3000});
    return s;
  }();
  // Mixing gives (1000 + 3000) / 2 = 2000 for each frame, and going from 32 to 16 kHz halves 100
  // frames to 50. The output is big-endian, hence be16 here against le16 in the input.
  const std::string fifty_mixed = [] {
    std::string s;
    for (int i = 0; i < 50; ++i) s += be16({2000});
    return s;
  }();
  const Side m16{16, false, 16000, false};
  const Side m44{16, false, 44100, false};
  // clang-format off
  const std::vector<Case> cases = {
      {"alone, mono 16 kHz", {"SONG.WAV"}, "SONG.WAV",
       wav_header(1, 16000, 16, 4) + le16({1000, -1000}), m16, "SONG.M16", m16,
       be16({1000, -1000})},
      {"alone, unsigned 8-bit stereo 48 kHz", {"SONG.WAV"}, "SONG.WAV",
       wav_header(2, 48000, 8, 4) + hex("80 FF 00 7F"), {8, true, 48000, true},
       "SONG.S48", {16, true, 48000, false},
       be16({0, 0x7F00, -0x8000, -0x100})},
      {"down to 16 kHz mono", {"IN.WAV", "OUT.M16"}, "IN.WAV",
       wav_header(2, 32000, 16, 400) + constant_pair, {16, true, 32000, false},
       "OUT.M16", m16, fifty_mixed},
      {"header only", {"IN.WAV", "OUT.M44"}, "IN.WAV",
       wav_header(1, 44100, 16, 0), m44, "OUT.M44", m44, ""},
      {"unsigned 8-bit doubled in rate", {"IN.WAV", "-f1", "OUT.WAV"},
       "IN.WAV", wav_header(1, 22050, 8, 5) + hex("80 90 70 FF 00"),
       {8, false, 22050, true}, "OUT.WAV", {8, false, 44100, true},
       wav_header(1, 44100, 8, 9) + hex("80 88 90 80 70 B7 FF 7F 00")},
  };
  // clang-format on
  for (const Case& c : cases) check(c);
}

// A WAV file laid out chunk by chunk, converted to ".P16" (which keeps its
// channels and rate), or refused with its message before any output exists.
struct Layout {
  const char* label;
  // The complete file, built chunk by chunk, so sizes, order and padding may be wrong on purpose.
  std::string file;
  const char* message;         // UTF-8 failure message; nullptr: it converts
  // This field and the two after it have defaults so that a refused case can end at its message.
  // check_layout() returns before it reads them in that case.
  Side in = {};                // when it converts
  // Counts the bytes of an incomplete last frame too: the stereo double case lists 31, one frame
  // of 16 bytes and 15 dropped ones, though only one frame is converted.
  size_t data_bytes = 0;       // sample bytes read, for the marks
  std::string converted = {};  // the ".P16" bytes
};

// The set-up is the same for both outcomes, and c.message picks which one is checked. Each case
// has a fresh folder, so an output file found after a refusal can only come from that run.
void check_layout(const Layout& c) {
  SCOPED_TRACE(c.label);
  TempDir dir;
  write_file(dir.file("IN.WAV"), c.file);
  RunResult r = run_rpkt({"IN.WAV", "OUT.P16"}, dir.path());
  if (c.message != nullptr) {
    EXPECT_EQ(r.status, 1);
    // The message must be the entire output. A report printed before the refusal would fail here,
    // which keeps the order of reading the header first and reporting afterwards.
    EXPECT_EQ(r.out, sjis(c.message));
    EXPECT_FALSE(file_exists(dir.file("OUT.P16")));
    return;
  }
  // The output side is derived, not listed per case: always signed 16-bit, with the channels and
  // rate of the input. A 24-bit stereo input at 48,000 Hz therefore expects 16-bit stereo at
  // 48,000 Hz.
  const Side out{16, c.in.stereo, c.in.rate_hz, false};
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, run_output("IN.WAV", c.in, "OUT.P16", out, c.data_bytes));
  EXPECT_TRUE(same_bytes(read_file(dir.file("OUT.P16")), c.converted));
}

// A bare little-endian size, not tied to the bytes that follow it. Layouts use it to leave out a
// pad byte or to claim a false length, such as 0x7FFFF000 in front of 8 sample bytes.
std::string size_field(uint32_t size) {
  std::string bytes;
  put_le(bytes, size, 4);
  return bytes;
}

// `body` with the little-endian field of `size` bytes at `at` set.
std::string with_field(std::string body, size_t at, uint32_t value, int size) {
  // The field replaces as many bytes as it has, so the body keeps its length and the chunk size
  // around it stays right. In a "fmt " body, offset 12 is the frame size in bytes and offset 18
  // the valid bits of the extensible form. An offset beyond the body throws.
  std::string field;
  put_le(field, value, size);
  return body.replace(at, field.size(), field);
}

TEST(E2eWav, ChunkLayouts) {
  const char* kHeader = "WAVふぁいるのヘッダー読み込み失敗\n";
  const char* kFormat = "WAVのデータ形式が対応外です\n";
  const char* kChannels = "チャンネル数が対応外です\n";
  const char* kRate = "WAVのサンプリングレートが対応外です\n";
  const std::string samples = le16({1000, -2000, 3000, -4000});
  const std::string fmt = chunk("fmt ", fmt_body(1, 1, 44100, 16));
  const std::string data = chunk("data", samples);
  const std::string list = chunk(
      "LIST", "INFOISFT" + size_field(14) + std::string("Lavf59.27.100\0", 14));
  const std::string stereo24 = hex("00 34 12 | 00 CC ED | FF FF 7F | 00 00 80");
  const std::string ds64_of_4 =
      chunk("ds64", std::string(8, '\0') + hex("04 00 00 00 00 00 00 00") +
                        std::string(12, '\0'));
  const std::string streamed_data = "data" + size_field(0xFFFFFFFF) + samples;
  const Side m44{16, false, 44100, false};
  const Side s48_24{24, true, 48000, false};
  // clang-format off
  const std::vector<Layout> cases = {
      {"canonical", riff(fmt + data), nullptr, m44, 8, samples},
      {"ffmpeg's LIST before data", riff(fmt + list + data), nullptr, m44, 8,
       samples},
      {"odd chunk with its pad byte", riff(fmt + chunk("JUNK", "abc") + data),
       nullptr, m44, 8, samples},
      {"odd chunk without its pad byte",
       riff(fmt + "JUNK" + size_field(3) + "abc" + data), nullptr, m44, 8,
       samples},
      {"odd fmt without its pad byte",
       riff("fmt " + size_field(17) + fmt_body(1, 1, 44100, 16) + "x" + data),
       nullptr, m44, 8, samples},
      {"a printable pad byte is a pad byte",
       riff(fmt + "JUNK" + size_field(3) + "abc " + data), nullptr, m44, 8,
       samples},
      {"bext, fact, PEAK, cue and an unknown id before fmt and data",
       riff(chunk("bext", std::string(603, 'b')) + fmt +
            chunk("fact", size_field(4)) + chunk("PEAK", std::string(24, 'p')) +
            chunk("cue ", size_field(0)) + chunk("zzzz", "?") + data),
       nullptr, m44, 8, samples},
      {"fmt of 18 bytes", riff(chunk("fmt ", fmt_body(1, 1, 44100, 16) +
                                                 std::string(2, '\0')) + data),
       nullptr, m44, 8, samples},
      {"extensible 24-bit stereo",
       riff(chunk("fmt ", extensible_body(1, 2, 48000, 24)) +
            chunk("data", stereo24)),
       nullptr, s48_24, 12, le16({0x1234, -0x1234, 0x7FFF, -0x8000})},
      {"bytes after data are not converted",
       riff(fmt + data + list + chunk("id3 ", "tag")), nullptr, m44, 8,
       samples},
      {"data size 0 reads to the end",
       riff(fmt + "data" + size_field(0) + samples), nullptr, m44, 8, samples},
      {"data size 0xFFFFFFFF reads to the end", riff(fmt + streamed_data),
       nullptr, m44, 8, samples},
      {"a streaming writer's size past the end reads to the end",
       riff(fmt + "data" + size_field(0x7FFFF000) + samples), nullptr, m44, 8,
       samples},
      {"data size short of the file", riff(fmt + "data" + size_field(6) +
                                           samples), nullptr, m44, 6,
       samples.substr(0, 6)},
      {"RF64 takes the length from ds64",
       riff(ds64_of_4 + fmt + streamed_data, "RF64"), nullptr, m44, 4,
       samples.substr(0, 4)},
      {"BW64 takes the length from ds64",
       riff(ds64_of_4 + fmt + streamed_data, "BW64"), nullptr, m44, 4,
       samples.substr(0, 4)},
      {"ds64 counts in RF64 and BW64 files only",
       riff(ds64_of_4 + fmt + streamed_data), nullptr, m44, 8, samples},
      {"RF64 with a real data size",
       riff(ds64_of_4 + fmt + chunk("data", samples.substr(0, 6)), "RF64"),
       nullptr, m44, 6, samples.substr(0, 6)},

      {"shorter than 12 bytes", std::string("RIFF\x04\0\0\0WAV", 11), kHeader},
      {"not WAVE", riff(fmt + data).replace(8, 4, "AVI "), kHeader},
      {"no data", riff(fmt + list), kHeader},
      {"ends inside a chunk header", riff(fmt) + "da", kHeader},
      {"data before fmt", riff(data + fmt), kHeader},
      {"fmt of 14 bytes", riff(chunk("fmt ", fmt_body(1, 1, 44100, 16)
                                                 .substr(0, 14)) + data),
       kHeader},
      {"extensible fmt of 18 bytes",
       riff(chunk("fmt ", fmt_body(0xFFFE, 1, 44100, 16) +
                              std::string(2, '\0')) + data),
       kHeader},
      {"a chunk past the end", riff(fmt + chunk("LIST", "ab", 1000) + data),
       kHeader},
      {"a chunk that claims 4 GiB",
       riff(fmt + chunk("JUNK", "", 0xFFFFFFFF) + data), kHeader},

      {"ADPCM", riff(chunk("fmt ", fmt_body(2, 1, 44100, 4)) + data), kFormat},
      {"16-bit float", riff(chunk("fmt ", fmt_body(3, 1, 44100, 16)) + data),
       kFormat},
      {"no channels", riff(chunk("fmt ", fmt_body(1, 0, 44100, 16)) + data),
       kFormat},
      {"9 channels", riff(chunk("fmt ", fmt_body(1, 9, 44100, 16)) + data),
       kChannels},
      {"extensible with an unknown GUID",
       riff(chunk("fmt ", extensible_body(1, 2, 44100, 16,
                                          std::string(12, '\x11'))) + data),
       kFormat},
      {"24-bit stereo in 8-byte frames",
       riff(chunk("fmt ", with_field(fmt_body(1, 2, 44100, 24), 12, 8, 2)) +
            data),
       kFormat},
      {"16-bit mono in 1-byte frames",
       riff(chunk("fmt ", with_field(fmt_body(1, 1, 44100, 16), 12, 1, 2)) +
            data),
       kFormat},
      {"more valid bits than the container",
       riff(chunk("fmt ", with_field(extensible_body(1, 1, 44100, 16), 18, 20,
                                     2)) + data),
       kFormat},
      {"PCM of 40 bits", riff(chunk("fmt ", fmt_body(1, 1, 44100, 40)) + data),
       kFormat},
      {"mu-law of 16 bits",
       riff(chunk("fmt ", fmt_body(7, 1, 44100, 16)) + data), kFormat},
      {"the encoding is checked before the rate",
       riff(chunk("fmt ", fmt_body(2, 1, 8000, 4)) + data), kFormat},
      {"a wide sample at 384,001 Hz",
       riff(chunk("fmt ", fmt_body(1, 2, 384001, 24)) + data), kRate},
  };
  // clang-format on
  for (const Layout& c : cases) check_layout(c);
}

// A real data size (from 1 to below what streaming writers leave, or any
// ds64 value but 0 and all ones) that runs past the end of the file or of
// the stream: the whole frames present are converted into a valid output,
// and the run fails right after the last mark. The sizes streaming writers
// leave read to the end without a word, from a file as from a pipe.
TEST(E2eWav, DataCutShortIsConvertedThenFails) {
  const std::string present = le16({1000, -2000, 3000, -4000}) + "\x05";
  const std::string fmt = chunk("fmt ", fmt_body(1, 1, 44100, 16));
  auto ds64_of = [](uint64_t length) {
    std::string body(8, '\0');
    put_le(body, static_cast<uint32_t>(length), 4);
    put_le(body, static_cast<uint32_t>(length >> 32), 4);
    return chunk("ds64", body + std::string(12, '\0'));
  };
  const std::string streamed = "data" + size_field(0xFFFFFFFF) + present;
  const std::string sized = "data" + size_field(0x7FFFF000) + present;
  // clang-format off
  const struct {
    const char* label;
    std::string file;
    bool cut;
  } cases[] = {
      {"a size of 1000", riff(fmt + "data" + size_field(1000) + present), true},
      {"the largest real size", riff(fmt + "data" + size_field(0x7FFFEFFF) + present), true},
      {"RF64 with 1000 in ds64", riff(ds64_of(1000) + fmt + streamed, "RF64"), true},
      {"BW64 with 1000 in ds64", riff(ds64_of(1000) + fmt + streamed, "BW64"), true},
      {"RF64 with 4 GiB in ds64", riff(ds64_of(uint64_t{1} << 32) + fmt + streamed, "RF64"), true},
      {"sox's size on a pipe", riff(fmt + sized), false},
      {"a size of 0xFFFFFFFE", riff(fmt + "data" + size_field(0xFFFFFFFE) + present), false},
      {"a size of 0", riff(fmt + "data" + size_field(0) + present), false},
      {"a size of 0xFFFFFFFF", riff(fmt + streamed), false},
      {"RF64 with 0 in ds64", riff(ds64_of(0) + fmt + streamed, "RF64"), false},
      {"RF64 with all ones in ds64", riff(ds64_of(~uint64_t{0}) + fmt + streamed, "RF64"), false},
  };
  // clang-format on
  const Side m44{16, false, 44100, false};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    write_file(dir.file("IN.WAV"), c.file);
    // Standard input redirected from the file knows its end as well, and
    // a pipe's end is the stream's.
    Stdio redirected;
    redirected.input_file = dir.file("IN.WAV");
    Stdio piped;
    piped.input_pipe = true;
    piped.input = c.file;
    for (const auto& [name, stdio] :
         {std::pair(std::string("IN.WAV"), redirected),
          std::pair(std::string("-"), redirected),
          std::pair(std::string("-"), piped)}) {
      std::filesystem::remove(dir.file("OUT.WAV"));
      const StdioResult r =
          run_rpkt_stdio({name, "OUT.WAV"}, dir.path(), stdio);
      const std::string reports =
          report(true, name, m44) + report(false, "OUT.WAV", m44);
      if (c.cut) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out,
                  reports + "*" +
                      sjis("WAVファイルのデータが途中で終わっています\n"));
      } else {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, reports + "*\n");
      }
      EXPECT_TRUE(
          same_bytes(read_file(dir.file("OUT.WAV")),
                     wav_header(1, 44100, 16, 8) + present.substr(0, 8)));
    }
  }
}

// Takes bit patterns instead of float values, so that NaNs, subnormals and exact ties reach the
// file unchanged, whatever the compiler does with literals.
std::string float_bytes(const std::vector<uint32_t>& bits) {
  std::string bytes;
  for (uint32_t b : bits) put_le(bytes, b, 4);
  return bytes;
}

// Doubles as bit patterns, for the same reason as float_bytes().
std::string double_bytes(const std::vector<uint64_t>& bits) {
  std::string bytes;
  for (uint64_t b : bits) {
    // put_le() is given 32 bits at a time, so the low word has to go first to make a little-endian
    // double: 0x3FE0000000000000 is written as six zero bytes, then E0 3F.
    put_le(bytes, static_cast<uint32_t>(b), 4);
    put_le(bytes, static_cast<uint32_t>(b >> 32), 4);
  }
  return bytes;
}

// The output's width follows the input's container as well as its valid
// bits: 8 valid bits in a 16- or 32-bit container give a 16-bit output that
// keeps the container's top 16 bits; only an 8-bit container gives 8-bit
// samples.
TEST(E2eWav, OnlyAnEightBitContainerGivesAnEightBitOutput) {
  const Side m44_8{8, false, 44100, false};
  const Side m44_16{16, false, 44100, false};
  struct Width {
    const char* label;
    int container;
    std::string data;
    Side in;
    Side out;
    std::string output;
  };
  const std::vector<Width> cases = {
      {"16-bit container", 16, hex("34 12 CD AB"), m44_8, m44_16,
       wav_header(1, 44100, 16, 4) + hex("34 12 CD AB")},
      {"32-bit container", 32, hex("00 00 34 12 00 00 CD AB"), m44_8, m44_16,
       wav_header(1, 44100, 16, 4) + hex("34 12 CD AB")},
      {"8-bit container",
       8,
       hex("80 FF"),
       {8, false, 44100, true},
       {8, false, 44100, true},
       wav_header(1, 44100, 8, 2) + hex("80 FF")},
  };
  for (const Width& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    write_file(
        dir.file("IN.WAV"),
        riff(chunk("fmt ", with_field(extensible_body(1, 1, 44100, c.container),
                                      18, 8, 2)) +
             chunk("data", c.data)));
    const RunResult r = run_rpkt({"IN.WAV", "OUT.WAV"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, run_output("IN.WAV", c.in, "OUT.WAV", c.out, 4));
    EXPECT_TRUE(same_bytes(read_file(dir.file("OUT.WAV")), c.output));
  }
}

// Samples become 16-bit values: integers keep the top 16 bits of their
// container, whatever their valid bits; a float or a double is scaled by
// 32768, rounded to the nearest integer, ties to even, and clipped, and NaN
// is silence; a G.711 byte is expanded by its law's table. The report
// shows the valid bits, or the law.
TEST(E2eWav, SamplesBecome16BitValues) {
  // Integers are cut, not rounded: 56 34 12 is 0x123456 and gives 0x1234, and FF 00 00 gives 0.
  // Short samples already sit at the top of their container, so 12 bits stored as 30 12 stay
  // 0x1230 and are not shifted.
  const Side m44_24{24, false, 44100, false};
  const Side m44_32{32, false, 44100, false};
  // The doubles just beside a tie need the full precision. Narrowed to a float first,
  // 0x3EF0000000000001 would become the tie itself and give 0 instead of 1, and 0x3F07FFFFFFFFFFFF
  // would give 2 instead of 1.
  const Side m44_64{64, false, 44100, false};
  // clang-format off
  const std::vector<Layout> cases = {
      {"24-bit", riff(chunk("fmt ", fmt_body(1, 1, 44100, 24)) +
                      chunk("data", hex("56 34 12 FF FF FF FF FF 7F 00 00 80 "
                                        "FF 00 00"))),
       nullptr, m44_24, 15, le16({0x1234, -1, 0x7FFF, -0x8000, 0})},
      {"32-bit", riff(chunk("fmt ", fmt_body(1, 1, 44100, 32)) +
                      chunk("data", hex("78 56 34 12 FF FF FF FF "
                                        "FF FF FF 7F 00 00 00 80"))),
       nullptr, m44_32, 16, le16({0x1234, -1, 0x7FFF, -0x8000})},
      {"12 bits in 2 bytes",
       riff(chunk("fmt ", fmt_body(1, 2, 44100, 12)) +
            chunk("data", hex("30 12 F0 FF 00 80 F0 7F"))),
       nullptr, {12, true, 44100, false}, 8,
       le16({0x1230, -0x10, -0x8000, 0x7FF0})},
      {"20 bits in 3 bytes",
       riff(chunk("fmt ", fmt_body(1, 1, 44100, 20)) +
            chunk("data", hex("50 34 12 F0 FF FF"))),
       nullptr, {20, false, 44100, false}, 6, le16({0x1234, -1})},
      {"extensible, 24 valid bits in 4 bytes",
       riff(chunk("fmt ", with_field(extensible_body(1, 2, 44100, 32), 18, 24,
                                     2)) +
            chunk("data", hex("00 56 34 12 00 00 00 80"))),
       nullptr, {24, true, 44100, false}, 8, le16({0x1234, -0x8000})},
      {"float", riff(chunk("fmt ", fmt_body(3, 1, 44100, 32)) +
                     chunk("data", float_bytes({
                         0x3F000000,  // 0.5
                         0xBF800000,  // -1
                         0x3F800000,  // 1: 32768 clips
                         0x40000000,  // 2
                         0xC0000000,  // -2
                         0x37800000,  // 0.5 / 32768: a tie, to 0
                         0x38400000,  // 1.5 / 32768: to 2
                         0x38A00000,  // 2.5 / 32768: to 2
                         0xB8400000,  // -1.5 / 32768: to -2
                         0x3F7FFF00,  // 32767.5 / 32768: 32768 clips
                         0xBF800080,  // -32768.5 / 32768: to -32768
                         0x7FC00000,  // NaN
                         0xFFC00001,  // NaN, negative
                         0x7F800000,  // infinity
                         0xFF800000,  // minus infinity
                         0x00000001,  // the smallest subnormal
                     }))),
       nullptr, m44_32, 64,
       le16({16384, -32768, 32767, 32767, -32768, 0, 2, 2, -2, 32767, -32768,
             0, 0, 32767, -32768, 0})},
      {"extensible float",
       riff(chunk("fmt ", extensible_body(3, 1, 44100, 32)) +
            chunk("data", float_bytes({0xBF000000}))),
       nullptr, m44_32, 4, le16({-16384})},
      {"double", riff(chunk("fmt ", fmt_body(3, 1, 44100, 64)) +
                      chunk("data", double_bytes({
                          0x3FE0000000000000,  // 0.5
                          0xBFF0000000000000,  // -1
                          0x3FF0000000000000,  // 1: 32768 clips
                          0xC000000000000000,  // -2
                          0x3FD3333333333333,  // 0.3: 9830.4
                          0xBFD3333333333333,  // -0.3
                          0x3EF0000000000000,  // 0.5 / 32768: a tie, to 0
                          0x3EF0000000000001,  // just above it: to 1
                          0x3F08000000000000,  // 1.5 / 32768: to 2
                          0x3F07FFFFFFFFFFFF,  // just below it: to 1
                          0x3F14000000000000,  // 2.5 / 32768: to 2
                          0xBF08000000000000,  // -1.5 / 32768: to -2
                          0x3FEFFFE000000000,  // 32767.5 / 32768: clips
                          0xBFF0001000000000,  // -32768.5 / 32768
                          0x7FF8000000000000,  // NaN
                          0xFFF0000000000001,  // NaN, negative
                          0x7FF0000000000000,  // infinity
                          0xFFF0000000000000,  // minus infinity
                          0x0000000000000001,  // the smallest subnormal
                          0x8000000000000000,  // minus zero
                      }))),
       nullptr, m44_64, 160,
       le16({16384, -32768, 32767, -32768, 9830, -9830, 0, 1, 2, 1, 2, -2,
             32767, -32768, 0, 0, 32767, -32768, 0, 0})},
      {"extensible double, stereo, 15 bytes of a frame dropped",
       riff(chunk("fmt ", extensible_body(3, 2, 44100, 64)) +
            chunk("data", double_bytes({0xBFE0000000000000,
                                        0x3FC0000000000000}) +
                              std::string(15, '\x3F'))),
       nullptr, {64, true, 44100, false}, 31, le16({-16384, 4096})},
      {"mu-law", riff(chunk("fmt ", fmt_body(7, 1, 44100, 8)) +
                      chunk("data", hex("00 0F 7E 7F 80 8F FF"))),
       nullptr, {8, false, 44100, false, "u-law"}, 7,
       le16({-32124, -16764, -8, 0, 32124, 16764, 0})},
      {"A-law", riff(chunk("fmt ", fmt_body(6, 2, 44100, 8)) +
                     chunk("data", hex("55 D5 2A AA 00 80"))),
       nullptr, {8, true, 44100, false, "A-law"}, 6,
       le16({-8, 8, -32256, 32256, -5504, 5504})},
      {"extensible mu-law",
       riff(chunk("fmt ", extensible_body(7, 1, 44100, 8)) +
            chunk("data", hex("00"))),
       nullptr, {8, false, 44100, false, "u-law"}, 1, le16({-32124})},
  };
  // clang-format on
  for (const Layout& c : cases) check_layout(c);
}

// Appends the low `size` bytes of the value, highest first: 0x123456 with size 3 gives 12 34 56.
// The 64-bit parameter lets the same helper write doubles, and 8 is the largest size it can take.
void put_be(std::string& bytes, uint64_t value, int size) {
  for (int i = size - 1; i >= 0; --i)
    bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// All values of one call share a width, so a structure with mixed fields is joined from several
// calls.
std::string be(const std::vector<uint64_t>& values, int size) {
  std::string bytes;
  for (uint64_t v : values) put_be(bytes, v, size);
  return bytes;
}

std::string be_chunk(const std::string& id, const std::string& body) {
  std::string c = id;
  // The size covers the body without its pad byte: "abc" is stored with a size of 3, followed by
  // four bytes.
  put_be(c, body.size(), 4);
  c += body;
  if (body.size() % 2) c.push_back('\0');
  return c;
}

std::string be_fmt_body(int tag, int channels, uint32_t rate_hz, int bits) {
  // The product is taken before the division, so 2 channels of 24 bits give 48 / 8 = 6 bytes a
  // frame. The byte rate below follows from it, 288,000 at 48,000 Hz. A sample width that is no
  // whole number of bytes would be cut here.
  const uint32_t align = static_cast<uint32_t>(channels * bits / 8);
  // Gives the plain 16-byte form: tag and channels, the two rates, then frame size and bits. An
  // extensible body is made by appending its extra fields to this one.
  return be({static_cast<uint64_t>(tag), static_cast<uint64_t>(channels)}, 2) +
         be({rate_hz, rate_hz * align}, 4) + be({align, uint64_t(bits)}, 2);
}

std::string rifx(const std::string& chunks) {
  std::string file = "RIFX";
  // The 4 added bytes are "WAVE", which the file size includes, while "RIFX" and the size field
  // itself are left out. Pad bytes are already part of chunks.
  put_be(file, chunks.size() + 4, 4);
  return file + "WAVE" + chunks;
}

// RIFX, the big-endian form, holds its sizes, fields and samples high
// byte first.
TEST(E2eWav, RifxIsReadHighByteFirst) {
  // An extensible "fmt " as sox writes it: the subformat's tag in its first
  // two bytes high byte first, the rest of the GUID as in a RIFF file.
  const std::string extensible_24 =
      be_fmt_body(0xFFFE, 2, 48000, 24) + be({22, 24}, 2) + be({3}, 4) +
      be({1}, 2) + hex("00 00 00 00 10 00 80 00 00 AA 00 38 9B 71");
  // clang-format off
  const std::vector<Layout> cases = {
      {"16-bit stereo, an odd chunk before data",
       rifx(be_chunk("fmt ", be_fmt_body(1, 2, 44100, 16)) +
            be_chunk("LIST", "abc") +
            be_chunk("data", be({0x1234, 0x8000, 0x7FFF, 0xFFFF}, 2))),
       nullptr, {16, true, 44100, false}, 8,
       le16({0x1234, -0x8000, 0x7FFF, -1})},
      {"24-bit, extensible",
       rifx(be_chunk("fmt ", extensible_24) +
            be_chunk("data", be({0x123456, 0xEDCBAA}, 3))),
       nullptr, {24, true, 48000, false}, 6, le16({0x1234, -0x1235})},
      {"32-bit", rifx(be_chunk("fmt ", be_fmt_body(1, 1, 44100, 32)) +
                      be_chunk("data", be({0x12345678}, 4))),
       nullptr, {32, false, 44100, false}, 4, le16({0x1234})},
      {"float", rifx(be_chunk("fmt ", be_fmt_body(3, 1, 44100, 32)) +
                     be_chunk("data", be({0xBF000000, 0x38400000}, 4))),
       nullptr, {32, false, 44100, false}, 8, le16({-16384, 2})},
      {"double", rifx(be_chunk("fmt ", be_fmt_body(3, 1, 44100, 64)) +
                      be_chunk("data", be({0x3FE0000000000000,
                                           0x3F08000000000000}, 8))),
       nullptr, {64, false, 44100, false}, 16, le16({16384, 2})},
      {"mu-law", rifx(be_chunk("fmt ", be_fmt_body(7, 1, 44100, 8)) +
                      be_chunk("data", hex("00 80"))),
       nullptr, {8, false, 44100, false, "u-law"}, 2, le16({-32124, 32124})},
      {"sizes read low byte first are a bad layout",
       "RIFX" + riff(chunk("fmt ", fmt_body(1, 1, 44100, 16)) +
                     chunk("data", le16({1}))).substr(4),
       "WAVふぁいるのヘッダー読み込み失敗\n"},
  };
  // clang-format on
  for (const Layout& c : cases) check_layout(c);
}

// 24-bit stereo frames are 6 bytes, so 16 KiB chunks cut them: each cut
// frame is carried whole into the next chunk, and the output is what one
// conversion of all the data gives. The bytes of a last incomplete frame
// are dropped.
TEST(E2eWav, FramesCutByChunksAreCarriedWhole) {
  // A chunk of 16,384 bytes holds 2,730 frames of 6 bytes and 4 bytes of the next, so the first
  // cut falls inside the second sample of a frame.
  const int frames = 9000;  // 54,000 bytes: four chunks
  std::string data;
  std::vector<int> narrowed;
  for (int i = 0; i < frames * 2; ++i) {
    // The product wraps at 32 bits and the shift leaves its upper 24, so neighbouring samples
    // differ widely and a slip of one byte cannot go unseen. For i = 1 the sample is 0x9E3779,
    // written as 79 37 9E.
    const uint32_t sample = static_cast<uint32_t>(i) * 2654435761u >> 8;
    put_le(data, sample, 3);
    // The expected value is the top 16 bits read as signed: 0x9E3779 gives 0x9E37, which is
    // -25033.
    narrowed.push_back(static_cast<int16_t>(sample >> 8));
  }
  data += hex("01 02 03 04");  // an incomplete frame
  const std::string file =
      riff(chunk("fmt ", fmt_body(1, 2, 32000, 24)) + chunk("data", data));
  const Side in{24, true, 32000, false};

  TempDir dir;
  write_file(dir.file("IN.WAV"), file);
  RunResult r = run_rpkt({"IN.WAV", "OUT.P16"}, dir.path());
  EXPECT_EQ(r.status, 0);
  // data.size() is 54,004 and includes the 4 dropped bytes, because the marks follow the bytes
  // read and not the frames converted.
  EXPECT_EQ(r.out, run_output("IN.WAV", in, "OUT.P16", {16, true, 32000, false},
                              data.size()));
  EXPECT_TRUE(same_bytes(read_file(dir.file("OUT.P16")), le16(narrowed)));

  // Mixed to mono and raised in rate, against the 16-bit values converted
  // in one piece by a run of their own.
  write_file(dir.file("N.P16"), le16(narrowed));
  // N.P16 has no header, so -f2 states the rate that IN.WAV carries in its own. Its 4-byte frames
  // divide 16,384 evenly, so no frame is cut in this run and it can serve as the reference.
  // Without ONE.M48 the comparison below would mean nothing, hence the ASSERT.
  ASSERT_EQ(run_rpkt({"-f2", "N.P16", "ONE.M48"}, dir.path()).status, 0);
  r = run_rpkt({"IN.WAV", "OUT.M48"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(same_bytes(read_file(dir.file("OUT.M48")),
                         read_file(dir.file("ONE.M48"))));
}

// The report block of a side of more than two channels.
std::string many_report(bool input, const std::string& name, int bits,
                        int channels) {
  return sjis(input ? "入力ＰＣＭ[" : "出力ＰＣＭ[") + name + "]\n    " +
         std::to_string(bits) + "Bit\n    " + std::to_string(channels) +
         "ch\n    44100 Hz\n    " + sjis("符号付き") + "\n";
}

// `frames` frames of `channels` 16-bit samples, each channel's its own.
std::vector<int> many_samples(int channels, int frames) {
  std::vector<int> samples;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples.push_back((c + 1) * 1000 + i * (c % 2 ? -7 : 5));
  return samples;
}

// Three to eight channels go to a WAV output whole and in their order, in
// the extensible fmt with the input's mask: a plain fmt's is FLAC's for the
// count, an extensible one's is its own, 0 (no positions) included.
TEST(E2eWav, ManyChannelsKeepTheirOrderAndMask) {
  const struct {
    int channels;
    bool extensible;
    uint32_t mask;  // the input's, when extensible
    uint32_t want;
  } cases[] = {
      {3, false, 0, 0x7},      {4, false, 0, 0x33},  {5, false, 0, 0x607},
      {6, false, 0, 0x60F},    {7, false, 0, 0x70F}, {8, false, 0, 0x63F},
      {6, true, 0x3F, 0x3F},   {4, true, 0, 0},      {8, true, 0x63F, 0x63F},
      {3, true, 0x10B, 0x10B},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + (c.extensible ? " ext" : ""));
    const std::string samples = le16(many_samples(c.channels, 50));
    const std::string fmt =
        c.extensible ? with_field(extensible_body(1, c.channels, 44100, 16), 20,
                                  c.mask, 4)
                     : fmt_body(1, c.channels, 44100, 16);
    TempDir dir;
    write_file(dir.file("IN.WAV"),
               riff(chunk("fmt ", fmt) + chunk("data", samples)));
    const RunResult r = run_rpkt({"IN.WAV", "OUT.WAV"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, many_report(true, "IN.WAV", 16, c.channels) +
                         many_report(false, "OUT.WAV", 16, c.channels) + "*\n");
    const std::string out = read_file(dir.file("OUT.WAV"));
    ASSERT_EQ(out.size(), 68 + samples.size());
    const std::string body = out.substr(20, 40);
    EXPECT_EQ(body, with_field(extensible_body(1, c.channels, 44100, 16), 20,
                               c.want, 4));
    EXPECT_TRUE(same_bytes(out.substr(68), samples));
  }
}

// One channel from six: the exact sum over six, truncated toward zero, at
// 16 and 24 bits, by -m and by a mono format.
TEST(E2eWav, ManyChannelsToOneAreTheirAverage) {
  const std::vector<int> frames = {
      32767,  32767,  32767,  32767,  32767,  32767,   // no wrap
      -32768, -32768, -32768, -32768, -32768, -32768,  //
      -1,     0,      0,      0,      0,      0,       // -1/6 is 0
      -7,     0,      0,      0,      0,      0,       // -7/6 is -1
      7,      0,      0,      0,      0,      0,       //
      32767,  32767,  32767,  32767,  32767,  1,       // 163836/6
  };
  const std::vector<int> mono = {32767, -32768, 0, -1, 1, 27306};
  TempDir dir;
  write_file(dir.file("IN.WAV"), riff(chunk("fmt ", fmt_body(1, 6, 44100, 16)) +
                                      chunk("data", le16(frames))));
  RunResult r = run_rpkt({"IN.WAV", "-m", "OUT.WAV"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("OUT.WAV")),
            wav_header(1, 44100, 16, 12) + le16(mono));
  r = run_rpkt({"IN.WAV", "OUT.M44"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("OUT.M44")), be16(mono));

  // 32 bits: the sum of six full-scale samples passes 32 bits' range.
  std::string wide;
  for (uint32_t v : {0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu,
                     0x7FFFFFFFu, 0x7FFFFFFEu, 0xFFFFFFFBu, 0u, 0u, 0u, 0u, 0u})
    put_le(wide, v, 4);
  write_file(dir.file("W.WAV"),
             riff(chunk("fmt ", extensible_body(1, 6, 44100, 32)) +
                  chunk("data", wide)));
  r = run_rpkt({"W.WAV", "-m", "W1.WAV"}, dir.path());
  EXPECT_EQ(r.status, 0);
  std::string want;
  put_le(want, 0x7FFFFFFE, 4);  // (6 * (2^31 - 1) - 1) / 6, truncated
  put_le(want, 0, 4);           // -5 / 6 is 0
  EXPECT_EQ(read_file(dir.file("W1.WAV")).substr(68), want);
}

// Two channels, or a headerless output that would take all six, are
// refused after the input's report and before anything is created; so is
// a made name, whose member would be stereo.
TEST(E2eWav, ManyChannelsRefusedWhereTheyCannotGo) {
  const std::vector<std::vector<std::string>> runs = {
      {"IN.WAV", "-s", "OUT.WAV"}, {"IN.WAV", "-s", "OUT.FLA"},
      {"IN.WAV", "OUT.S44"},       {"IN.WAV", "OUT.P16"},
      {"IN.WAV", "-s", "OUT.PHL"}, {"IN.WAV"},
      {"IN.WAV", "out/"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args.back());
    TempDir dir;
    std::filesystem::create_directory(dir.file("out"));
    write_file(dir.file("IN.WAV"),
               riff(chunk("fmt ", fmt_body(1, 6, 44100, 16)) +
                    chunk("data", le16(many_samples(6, 10)))));
    const RunResult r = run_rpkt(args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, many_report(true, "IN.WAV", 16, 6) +
                         sjis("チャンネル数が対応外です\n"));
    int files = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(dir.path()))
      files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
  }
}

}  // namespace
}  // namespace rpkt_test
