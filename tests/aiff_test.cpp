// AIFF in-process and through the built binary: the 80-bit rate both ways,
// the chunk walk (offsets, pads, text kept, COMM after SSND refused), the
// header written field by field with the pad byte, and inputs refused with
// the message that says why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formats/aiff/aiff_chunks.h"
#include "formats/aiff/aiff_format.h"
#include "formats/aiff/aiff_header.h"
#include "support/run_binary.h"

namespace rpkt_test {
namespace {

// The braced return builds the string from a list of bytes, so zero bytes count: be32(2) is four
// bytes long, three of them zero.
std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
          static_cast<char>(v >> 8), static_cast<char>(v)};
}

// Takes 32 bits but keeps the low 16; the upper half is dropped silently, so callers must pass
// values that fit.
std::string be16(uint32_t v) {
  return {static_cast<char>(v >> 8), static_cast<char>(v)};
}

// `hz` as an 80-bit extended float, by frexp: independent of the code.
std::string extended(double hz) {
  // Needs hz above zero. For 44100, frexp gives 44100 / 65536 and exponent 16, so the first two
  // bytes hold 16383 + 16 - 1 = 16398 (0x400E) and the mantissa starts with AC 44.
  int exponent = 0;
  const double fraction = std::frexp(hz, &exponent);  // in [0.5, 1)
  // A fraction of at least 0.5 scaled by 2^64 has its top bit set, the explicit integer bit of the
  // 80-bit form, and still fits 64 bits because it is below 1.
  const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
  // The format counts its exponent from a mantissa in [1, 2), while frexp gives one in [0.5, 1);
  // hence the - 1 beside the bias.
  std::string out = be16(static_cast<uint32_t>(16383 + exponent - 1));
  out += be32(static_cast<uint32_t>(mantissa >> 32));
  out += be32(static_cast<uint32_t>(mantissa));
  return out;
}

std::string chunk(const char* id, const std::string& body) {
  std::string out =
      std::string(id, 4) + be32(static_cast<uint32_t>(body.size()));
  out += body;
  // The size field was taken before this byte is added, so it leaves the pad out: a body of "Odd"
  // says 3 but takes up 4 bytes.
  if (body.size() & 1) out += '\0';
  return out;
}

std::string comm(int channels, uint32_t frames, int bits, double hz,
                 const char* compression = nullptr) {
  std::string body = be16(static_cast<uint32_t>(channels)) + be32(frames) +
                     be16(static_cast<uint32_t>(bits)) + extended(hz);
  if (compression != nullptr) body += std::string(compression, 4) + "\0\0";
  return chunk("COMM", body);
}

std::string form(bool compressed, const std::string& chunks) {
  // The + 4 is the form type, which the FORM size covers; the id and the size field themselves are
  // not counted.
  return "FORM" + be32(static_cast<uint32_t>(chunks.size() + 4)) +
         (compressed ? "AIFC" : "AIFF") + chunks;
}

// `offset` is written to the chunk and also met by that many filler bytes before the samples, so a
// reader that ignores it would return 'x' bytes. The second field, the block size, stays 0.
std::string ssnd(const std::string& samples, uint32_t offset = 0) {
  return chunk("SSND",
               be32(offset) + be32(0) + std::string(offset, 'x') + samples);
}

// Input for the chunk walkers. `at` outlives a walk, so a test can see where the walk stopped and
// start the next one from there.
struct Memory {
  std::string bytes;
  size_t at = 0;
};

int64_t read_memory(void* context, uint8_t* into, size_t count) {
  Memory& m = *static_cast<Memory*>(context);
  // A short count, and then 0, tells the reader that the input has ended. `at` must never pass the
  // size, or the unsigned subtraction would wrap and the copy run off the string.
  const size_t n = std::min(count, m.bytes.size() - m.at);
  std::memcpy(into, m.bytes.data() + m.at, n);
  m.at += n;
  return static_cast<int64_t>(n);
}

TEST(Aiff, RatesRoundToTheNearestHertz) {
  const struct {
    double hz;
    uint32_t expected;
  } cases[] = {
      {44100, 44100},
      {22254.545454, 22255},
      {22254.4, 22254},
      {0.5, 1},
      {0.49, 0},
      {384000, 384000},
      {4294967295.0, 4294967295u},
      {4294967296.0, 0},
  };
  for (const auto& c : cases) {
    const std::string bytes = extended(c.hz);
    EXPECT_EQ(
        rpkt::extended_to_hz(reinterpret_cast<const uint8_t*>(bytes.data())),
        c.expected)
        << c.hz;
  }
  // The bytes not listed are zero. This is the encoding of 44100 with the sign bit set; the next
  // one has all exponent bits set.
  const uint8_t negative[10] = {0xC0, 0x0E, 0xAC, 0x44};
  const uint8_t not_a_number[10] = {0x7F, 0xFF, 0xC0};
  EXPECT_EQ(rpkt::extended_to_hz(negative), 0u);
  EXPECT_EQ(rpkt::extended_to_hz(not_a_number), 0u);
  // Both ends of the 32-bit range are included, and all ten bytes must equal those computed
  // through frexp.
  for (uint32_t hz : {1u, 8000u, 22050u, 44100u, 96000u, 0xFFFFFFFFu}) {
    uint8_t written[10];
    rpkt::hz_to_extended(hz, written);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(written), 10), extended(hz));
  }
}

TEST(Aiff, ChunksAreWalkedToTheFirstSampleByte) {
  Memory m;
  m.bytes = form(true, chunk("FVER", be32(0xA2805140u)) + chunk("NAME", "Odd") +
                           comm(2, 3, 16, 48000, "sowt") +
                           chunk("ANNO", std::string(70000, 'a')) +
                           ssnd("SAMPLES!", 5) + chunk("AUTH", "later"));
  const rpkt::AiffChunks chunks = rpkt::walk_aiff_chunks({&read_memory, &m});
  ASSERT_EQ(chunks.result, rpkt::AiffWalk::kFound);
  EXPECT_TRUE(chunks.compressed);
  EXPECT_EQ(chunks.data_length, 8u);
  EXPECT_EQ(m.bytes.substr(m.at, 8), "SAMPLES!");
  ASSERT_EQ(chunks.texts.size(), 1u);  // the long ANNO is skipped
  EXPECT_STREQ(chunks.texts[0].id, "NAME");
  EXPECT_EQ(chunks.texts[0].bytes, "Odd");
  const rpkt::AiffStream stream =
      rpkt::read_aiff_format(chunks.comm, chunks.compressed);
  EXPECT_EQ(stream.coding, rpkt::kCoding16Low);
  EXPECT_EQ(stream.rate_hz, 48000u);

  m.at += 8;  // the samples; the pad byte of an odd SSND follows
  std::vector<rpkt::AiffText> later;
  EXPECT_TRUE(rpkt::walk_aiff_trailer({&read_memory, &m}, true, later));
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].bytes, "later");
}

// Some writers leave out the pad byte after an odd body: the next chunk is
// found where it starts, before COMM, after the samples and between the
// chunks after them, and a pad byte that is there is still stepped over.
TEST(Aiff, MissingPadBytesAreSteppedOver) {
  for (const bool pad : {true, false}) {
    SCOPED_TRACE(pad ? "pad bytes present" : "pad bytes left out");
    const std::string after_odd = pad ? std::string(1, '\0') : "";
    Memory m;
    m.bytes = form(false, "NAME" + be32(3) + "Odd" + after_odd +
                              comm(1, 3, 8, 22050) + "SSND" + be32(11) +
                              be32(0) + be32(0) + "abc" + after_odd + "AUTH" +
                              be32(1) + "A" + after_odd + chunk("ANNO", "z"));
    const rpkt::AiffChunks chunks = rpkt::walk_aiff_chunks({&read_memory, &m});
    ASSERT_EQ(chunks.result, rpkt::AiffWalk::kFound);
    EXPECT_EQ(chunks.data_length, 3u);
    ASSERT_EQ(chunks.texts.size(), 1u);
    EXPECT_EQ(chunks.texts[0].bytes, "Odd");
    EXPECT_EQ(m.bytes.substr(m.at, 3), "abc");
    m.at += 3;
    std::vector<rpkt::AiffText> later;
    EXPECT_TRUE(rpkt::walk_aiff_trailer({&read_memory, &m}, true, later));
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].bytes, "A");
    EXPECT_EQ(later[1].bytes, "z");
  }
}

// Each AIFF-C type as its writers spell it, and the widths it holds.
TEST(Aiff, CompressionTypesGiveTheirCodings) {
  const struct {
    const char* type;
    int bits;
    rpkt::SampleCoding coding;
    rpkt::SignMode sign;
  } cases[] = {
      {"NONE", 12, rpkt::kCoding16High, rpkt::kSigned},
      {"twos", 8, rpkt::kCoding8Bit, rpkt::kSigned},
      {"twos", 24, rpkt::kCoding24High, rpkt::kSigned},
      {"sowt", 32, rpkt::kCoding32Low, rpkt::kSigned},
      {"raw ", 8, rpkt::kCoding8Bit, rpkt::kUnsigned},
      {"raw ", 16, rpkt::kCodingUnset, rpkt::kUnsigned},
      {"in24", 24, rpkt::kCoding24High, rpkt::kSigned},
      {"in24", 20, rpkt::kCoding24High, rpkt::kSigned},
      {"in24", 32, rpkt::kCodingUnset, rpkt::kSigned},
      {"in32", 32, rpkt::kCoding32High, rpkt::kSigned},
      {"FL32", 32, rpkt::kCodingFloat32High, rpkt::kSigned},
      {"FL32", 64, rpkt::kCodingUnset, rpkt::kSigned},
      {"FL64", 64, rpkt::kCodingFloat64High, rpkt::kSigned},
      {"ULAW", 16, rpkt::kCodingMuLaw, rpkt::kSigned},
      {"ALAW", 8, rpkt::kCodingALaw, rpkt::kSigned},
      {"Fl32", 32, rpkt::kCodingUnset, rpkt::kSigned},
      {"ima4", 16, rpkt::kCodingUnset, rpkt::kSigned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.bits));
    const std::string body = comm(2, 1, c.bits, 44100, c.type).substr(8);
    const rpkt::AiffStream stream = rpkt::read_aiff_format(
        reinterpret_cast<const uint8_t*>(body.data()), true);
    EXPECT_EQ(stream.coding, c.coding);
    if (c.coding != rpkt::kCodingUnset) {
      EXPECT_EQ(stream.sign, c.sign);
    }
  }
}

TEST(Aiff, BadLayoutsAreFound) {
  const std::string good_comm = comm(1, 1, 16, 44100);
  // The first layout ends inside the 12-byte FORM header. In the last, the offset of 9 points past
  // the 2 bytes that follow the SSND fields.
  const std::string layouts[] = {
      form(false, good_comm).substr(0, 11),
      "RIFF" + form(false, good_comm).substr(4),
      form(false, good_comm),               // no SSND
      form(false, ssnd("ab") + good_comm),  // SSND before COMM
      form(true, good_comm + ssnd("ab")),   // AIFF-C COMM without its type
      form(false, good_comm + chunk("SSND", be32(9) + be32(0) + "ab")),
  };
  for (const std::string& bytes : layouts) {
    Memory m{bytes};
    EXPECT_EQ(rpkt::walk_aiff_chunks({&read_memory, &m}).result,
              rpkt::AiffWalk::kBadLayout);
  }
}

TEST(Aiff, HeaderHoldsTheWholeFile) {
  rpkt::ConvSettings s;
  s.coding[rpkt::kOutputSide] = rpkt::kCoding8Bit;
  s.channels[rpkt::kOutputSide] = 1;
  s.rate[rpkt::kOutputSide] = 22050;
  const rpkt::AiffHeader h = rpkt::build_aiff_header(s, 7);
  // The header is 12 + 26 + 16 = 54 bytes. FORM leaves out its own first 8 and adds 7 sample bytes
  // and their pad, while the SSND size is 8 + 7 = 15 without the pad.
  const std::string expected = "FORM" + be32(54 - 8 + 8) + "AIFF" + "COMM" +
                               be32(18) + be16(1) + be32(7) + be16(8) +
                               extended(22050) + "SSND" + be32(15) + be32(0) +
                               be32(0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.bytes), h.size),
            expected);

  s.coding[rpkt::kOutputSide] = rpkt::kCodingFloat64High;
  s.channels[rpkt::kOutputSide] = 2;
  // 32 bytes of 64-bit stereo are two frames of 16 bytes. The header grows to 12 + 12 + 52 + 16 =
  // 92, for the FVER chunk and the longer COMM.
  const rpkt::AiffHeader f = rpkt::build_aiff_header(s, 32);
  const std::string compressed(reinterpret_cast<const char*>(f.bytes), f.size);
  EXPECT_EQ(f.size, 92u);
  EXPECT_EQ(compressed.substr(0, 12), "FORM" + be32(84 + 32) + "AIFC");
  EXPECT_EQ(compressed.substr(12, 12), "FVER" + be32(4) + be32(0xA2805140u));
  EXPECT_EQ(compressed.substr(24, 8), "COMM" + be32(44));
  EXPECT_EQ(compressed.substr(34, 4), be32(2));  // frames
  // The coding's name follows its type as a counted string: \x15 is 21 characters, which brings
  // the COMM body to 18 + 4 + 1 + 21 = 44.
  EXPECT_EQ(compressed.substr(50, 5), "fl64\x15");
  EXPECT_EQ(compressed.substr(76, 8), "SSND" + be32(40));
}

TEST(E2eAiff, OddOutputGetsItsPadByte) {
  TempDir dir;
  write_file(dir.file("IN.PC8"), "\x01\x02\x03");
  const RunResult r = run_rpkt({"-m", "-f4", "IN.PC8", "OUT.AIF"}, dir.path());
  ASSERT_EQ(r.status, 0);
  const std::string out = read_file(dir.file("OUT.AIF"));
  ASSERT_EQ(out.size(), 54u + 4u);
  // FORM counts the pad, 58 - 8 = 50; the frame count at 22 and the SSND size at 42, 8 + 3 = 11,
  // do not.
  EXPECT_EQ(out.substr(4, 4), be32(50));
  EXPECT_EQ(out.substr(22, 4), be32(3));
  EXPECT_EQ(out.substr(42, 4), be32(11));
  EXPECT_EQ(out.substr(54), std::string("\x01\x02\x03\x00", 4));
}

// Six channels of AIFF keep their order into WAV, with no positions (mask
// 0: AIFF's order of six is no WAV layout), and into AIFF again; and from
// 24-bit AIFF-C to one channel, their average.
TEST(E2eAiff, ManyChannelsKeepTheirOrder) {
  std::string samples;
  for (int i = 0; i < 40; ++i)
    for (int c = 0; c < 6; ++c)
      samples += be16(static_cast<uint32_t>((c + 1) * 3000 - i * 11));
  TempDir dir;
  write_file(dir.file("IN.aif"),
             form(false, comm(6, 40, 16, 44100) + ssnd(samples)));
  ASSERT_EQ(run_rpkt({"IN.aif", "OUT.WAV"}, dir.path()).status, 0);
  const std::string wav = read_file(dir.file("OUT.WAV"));
  ASSERT_EQ(wav.size(), 68u + samples.size());
  EXPECT_EQ(wav[22], 6);
  EXPECT_EQ(wav.substr(40, 4), std::string(4, '\0'));
  for (size_t i = 0; i < samples.size(); i += 2) {
    EXPECT_EQ(wav[68 + i], samples[i + 1]);
    EXPECT_EQ(wav[68 + i + 1], samples[i]);
  }
  ASSERT_EQ(run_rpkt({"OUT.WAV", "BACK.aif"}, dir.path()).status, 0);
  const std::string back = read_file(dir.file("BACK.aif"));
  EXPECT_EQ(back.substr(20, 2), be16(6));
  EXPECT_EQ(back.substr(54), samples);

  std::string wide;
  for (uint32_t v :
       {0x7FFFFFu, 0x7FFFFFu, 0x7FFFFFu, 0x800000u, 0xFFFFFFu, 0x000003u}) {
    wide += static_cast<char>(v >> 16);
    wide += be16(v & 0xFFFF);
  }
  write_file(dir.file("W.aifc"),
             form(true, comm(6, 1, 24, 44100, "in24") + ssnd(wide)));
  ASSERT_EQ(run_rpkt({"W.aifc", "-m", "W.aif"}, dir.path()).status, 0);
  // (3 * 8388607 - 8388608 - 1 + 3) / 6 = 2796202.5, truncated.
  const std::string mono = read_file(dir.file("W.aif"));
  EXPECT_EQ(mono.substr(20, 2), be16(1));
  EXPECT_EQ(mono.substr(54, 3), std::string("\x2A\xAA\xAA", 3));
}

// Text chunks before the samples give tags from a file and from a pipe;
// those after them only from a file, which can seek to them and back.
TEST(E2eAiff, TextChunksOnBothSidesOfTheSamplesBecomeTags) {
  const std::string file =
      form(false, chunk("NAME", "Before") + comm(1, 3, 8, 22050) + ssnd("abc") +
                      chunk("AUTH", "After"));
  // Skips the LIST id, its size and the list type, then returns all the rest of the file, so
  // anything written after the tags would fail the comparison too.
  auto info = [](const std::string& wav) {
    const size_t at = wav.find("LIST");
    return at == std::string::npos ? std::string() : wav.substr(at + 12);
  };
  // The size counts the closing zero, 6 + 1 = 7, and the second zero is padding. "After" with its
  // zero is 6 bytes, already even, so it gets none.
  const std::string before = std::string("INAM\x07\0\0\0Before\0\0", 16);
  const std::string after = std::string("IART\x06\0\0\0After\0", 14);
  TempDir dir;
  write_file(dir.file("in.aiff"), file);
  ASSERT_EQ(run_rpkt({"in.aiff", "OUT.WAV"}, dir.path()).status, 0);
  const std::string wav = read_file(dir.file("OUT.WAV"));
  // The samples, made unsigned, and the pad byte before LIST.
  EXPECT_EQ(wav.substr(44, 4), std::string("\xe1\xe2\xe3\0", 4));
  EXPECT_EQ(info(wav), before + after);

  Stdio stdio;
  stdio.input_pipe = true;
  stdio.input = file;
  ASSERT_EQ(run_rpkt_stdio({"-", "PIPED.WAV"}, dir.path(), stdio).status, 0);
  EXPECT_EQ(info(read_file(dir.file("PIPED.WAV"))), before);
}

// A NAME of 3 bytes whose pad byte was left out, right before COMM: the
// file converts as the one with its pad byte does.
TEST(E2eAiff, MissingPadByteBeforeCommConverts) {
  TempDir dir;
  write_file(dir.file("in.aiff"),
             form(false, "NAME" + be32(3) + "Odd" + comm(1, 2, 16, 44100) +
                             ssnd("\x12\x34\xab\xcd")));
  const RunResult r = run_rpkt({"in.aiff", "OUT.P16"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(read_file(dir.file("OUT.P16")), "\x34\x12\xcd\xab");
}

// An SSND size from 1 to below 0x7F000000 is real: where the file or the
// stream ends before it, the whole frames present are converted into a
// valid output, and the run fails right after the last mark. The sizes
// that writers to a pipe leave read to the end without a word: sox's
// 0x7F000008, rpkt's 0x7FFFFFD0, ffmpeg's 0, and 0xFFFFFFFF.
TEST(E2eAiff, DataCutShortIsConvertedThenFails) {
  const std::string present("\x03\xe8\xf8\x30\x0b\xb8\xf0\x60\x05", 9);
  const std::string converted("\xe8\x03\x30\xf8\xb8\x0b\x60\xf0", 8);
  const struct {
    uint32_t size;
    bool cut;
  } cases[] = {
      {8 + 1000, true},    {0x7EFFFFFF, true}, {0x7F000008, false},
      {0x7FFFFFD0, false}, {0, false},         {0xFFFFFFFF, false},
  };
  const std::string cut_text =
      "*" + sjis("AIFFファイルのデータが途中で終わっています\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string file =
        form(false, comm(1, 500, 16, 44100) + "SSND" + be32(c.size) + be32(0) +
                        be32(0) + present);
    TempDir dir;
    write_file(dir.file("in.aiff"), file);
    Stdio redirected;
    redirected.input_file = dir.file("in.aiff");
    Stdio piped;
    piped.input_pipe = true;
    piped.input = file;
    for (const auto& [name, stdio] :
         {std::pair(std::string("in.aiff"), redirected),
          std::pair(std::string("-"), redirected),
          std::pair(std::string("-"), piped)}) {
      SCOPED_TRACE(name + (stdio.input_pipe ? " through a pipe" : ""));
      const StdioResult r =
          run_rpkt_stdio({name, "OUT.P16"}, dir.path(), stdio);
      EXPECT_EQ(r.status, c.cut ? 1 : 0);
      const std::string end = c.cut ? cut_text : "*\n";
      EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), end.size())),
                end);
      EXPECT_EQ(read_file(dir.file("OUT.P16")), converted);
    }
  }
}

// An old Macintosh rate is rounded to the nearest hertz, and kept.
TEST(E2eAiff, OldRateIsRoundedAndKept) {
  TempDir dir;
  write_file(dir.file("old.aiff"),
             form(false, comm(1, 2, 16, 22254.545454) + ssnd("abcd")));
  const RunResult r = run_rpkt({"old.aiff", "OUT.WAV"}, dir.path());
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("    22255 Hz\n"), std::string::npos);
  const std::string wav = read_file(dir.file("OUT.WAV"));
  EXPECT_EQ(wav.substr(24, 4), std::string("\xef\x56\0\0", 4));  // 22255
  EXPECT_EQ(wav.substr(44), "badc");  // high byte first made low first
}

TEST(E2eAiff, InputsAreRefusedWithTheirReason) {
  const char* const header = "AIFFファイルのヘッダー読み込み失敗\n";
  const char* const format = "AIFFのデータ形式が対応外です\n";
  const char* const rate = "AIFFのサンプリングレートが対応外です\n";
  const std::string samples(8, '\0');
  const struct {
    std::string bytes;
    const char* text;
  } cases[] = {
      {form(false, comm(1, 2, 16, 44100)).substr(0, 30), header},
      {form(false, comm(9, 1, 16, 44100) + ssnd(samples)),
       "チャンネル数が対応外です\n"},
      {form(false, comm(0, 1, 16, 44100) + ssnd(samples)), format},
      {form(false, comm(2, 1, 33, 44100) + ssnd(samples)), format},
      {form(true, comm(2, 1, 16, 44100, "QDM2") + ssnd(samples)), format},
      {form(true, comm(2, 1, 16, 44100, "fl32") + ssnd(samples)), format},
      {form(false, comm(2, 1, 16, 999.4) + ssnd(samples)), rate},
      {form(false, comm(2, 1, 16, 384000.5) + ssnd(samples)), rate},
      {form(false, comm(2, 1, 16, 0.2) + ssnd(samples)), rate},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir.file("in.aiff"), c.bytes);
    const RunResult r = run_rpkt({"in.aiff", "OUT.P16"}, dir.path());
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_EQ(r.out, sjis(c.text));
    EXPECT_FALSE(file_exists(dir.file("OUT.P16")));
  }
}

}  // namespace
}  // namespace rpkt_test
