// Walking over a chunk of any size: by one skip where the source can seek,
// by bounded reads where it cannot.
#include "formats/wav/wav_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "support/e2e_samples.h"

namespace rpkt {
namespace {

using rpkt_test::chunk;
using rpkt_test::fmt_body;
using rpkt_test::riff;

// A file of `head`, `gap` zero bytes and `tail`, never held whole, which
// counts the reads the walk makes and the most bytes one asks for.
struct Gapped {
  std::string head;
  uint64_t gap;
  std::string tail;
  uint64_t at = 0;
  int reads = 0;
  size_t largest_read = 0;

  uint64_t size() const { return head.size() + gap + tail.size(); }
  uint8_t byte(uint64_t i) const {
    if (i < head.size()) return static_cast<uint8_t>(head[i]);
    i -= head.size();
    return i < gap ? 0 : static_cast<uint8_t>(tail[i - gap]);
  }
};

int64_t read_gapped(void* context, uint8_t* into, size_t count) {
  Gapped& f = *static_cast<Gapped*>(context);
  ++f.reads;
  f.largest_read = std::max(f.largest_read, count);
  const uint64_t left = f.at < f.size() ? f.size() - f.at : 0;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(count, left));
  for (size_t i = 0; i < n; ++i) into[i] = f.byte(f.at + i);
  f.at += n;
  return static_cast<int64_t>(n);
}

bool seek_gapped(void* context, uint64_t count) {
  static_cast<Gapped*>(context)->at += count;
  return true;
}

bool cannot_seek(void*, uint64_t) { return false; }

// A RIFF header and a JUNK chunk of `junk` bytes before "fmt " and "data".
Gapped junk_before_data(uint32_t junk) {
  std::string tail = chunk("fmt ", fmt_body(1, 1, 44100, 16)) +
                     chunk("data", std::string(4, '\x11'));
  if (junk % 2) tail.insert(0, 1, '\0');  // the pad byte
  const std::string head = "RIFF" + std::string(4, '\xFF') + "WAVEJUNK";
  std::string size;
  rpkt_test::put_le(size, junk, 4);
  return {head + size, junk, tail};
}

TEST(WavChunks, A4GiBChunkIsSkippedInOneStepWhereTheSourceSeeks) {
  for (uint32_t junk : {0xFFFFFFFEu, 0xFFFFFFFFu}) {
    Gapped file = junk_before_data(junk);
    const WavChunks chunks =
        walk_wav_chunks({&read_gapped, &file, &seek_gapped});
    ASSERT_EQ(chunks.result, WavWalk::kFound) << junk;
    EXPECT_EQ(chunks.data_length, 4u);
    EXPECT_EQ(file.at, file.size() - 4);  // at the first sample byte
    EXPECT_LE(file.reads, 8);
  }
}

TEST(WavChunks, WhereTheSourceCannotSeekTheChunkIsReadInSmallSteps) {
  using Skip = bool (*)(void*, uint64_t);
  for (Skip skip : {static_cast<Skip>(nullptr), &cannot_seek}) {
    Gapped file = junk_before_data(1000001);
    const WavChunks chunks = walk_wav_chunks({&read_gapped, &file, skip});
    ASSERT_EQ(chunks.result, WavWalk::kFound);
    EXPECT_EQ(file.at, file.size() - 4);
    EXPECT_LE(file.largest_read, 4096u);
  }
}

// LIST bodies are kept before "data" and, walked from the end of the
// samples, after it: behind an odd data chunk with its pad byte or
// without, and not when past kWavListKept.
TEST(WavChunks, ListBodiesAreKeptOnBothSidesOfTheSamples) {
  const std::string info = "INFO" + chunk("INAM", std::string("T\0", 2));
  const std::string big(kWavListKept + 1, 'x');
  Gapped file{
      riff(chunk("fmt ", fmt_body(1, 1, 22050, 8)) + chunk("LIST", info) +
           chunk("LIST", big) + chunk("data", "abc")),
      0, ""};
  const WavChunks chunks = walk_wav_chunks({&read_gapped, &file});
  ASSERT_EQ(chunks.result, WavWalk::kFound);
  ASSERT_EQ(chunks.lists.size(), 1u);
  EXPECT_EQ(chunks.lists[0], info);
  for (const bool padded : {true, false}) {
    Gapped after{
        "abc" + std::string(padded ? 1 : 0, '\0') + chunk("LIST", info), 0, ""};
    after.at = 3;
    std::vector<std::string> lists;
    EXPECT_TRUE(walk_wav_trailer({&read_gapped, &after}, ByteOrder::kLittle,
                                 true, lists));
    ASSERT_EQ(lists.size(), 1u) << "padded " << padded;
    EXPECT_EQ(lists[0], info);
  }
}

}  // namespace
}  // namespace rpkt
