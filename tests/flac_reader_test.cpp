// The FLAC reader in-process, where a run cannot reach: reads of any size,
// frames larger than a read, and a source that fails part way.
#include "formats/flac/flac_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_samples.h"
#include "support/flac_files.h"

namespace rpkt {
namespace {

using rpkt_test::FlacShape;

// A file in memory that fails every read from `fail_at` on.
struct Memory {
  const std::string& bytes;
  size_t fail_at;
  size_t at = 0;
};

int64_t read_memory(void* context, uint8_t* into, size_t count) {
  Memory& m = *static_cast<Memory*>(context);
  if (m.at >= m.fail_at && m.at < m.bytes.size()) return -1;
  const size_t end = std::min({m.bytes.size(), m.fail_at, m.at + count});
  const size_t n = end - m.at;
  m.bytes.copy(reinterpret_cast<char*>(into), n, m.at);
  m.at = end;
  return static_cast<int64_t>(n);
}

// Reads in pieces of the given sizes, over and over, until a read comes
// back short; the bytes read, and whether the last read failed.
std::string read_all(FlacReader& reader, const std::vector<size_t>& pieces,
                     bool& failed) {
  std::string out;
  std::vector<uint8_t> buffer;
  for (size_t i = 0;; ++i) {
    const size_t size = pieces[i % pieces.size()];
    buffer.resize(size);
    const Transfer t = reader.read(buffer.data(), size);
    out.append(reinterpret_cast<const char*>(buffer.data()), t.done);
    if (t.done < size) {
      failed = t.failed;
      return out;
    }
  }
}

// Each sample in the whole bytes that hold `bits` (more than 8), low byte
// first.
std::string expected_bytes(const std::vector<int32_t>& samples, int bits) {
  std::string bytes;
  const int width = (bits + 7) / 8;
  for (int32_t s : samples)
    rpkt_test::put_le(bytes, static_cast<uint32_t>(s) << (8 * width - bits),
                      width);
  return bytes;
}

TEST(FlacReader, ReadsOfAnySizeGiveTheSameBytes) {
  // Frames of 4,608 stereo 24-bit frames: 27 KiB each as read.
  FlacShape shape;
  shape.bits = 24;
  shape.blocksize = 4608;
  const std::vector<int32_t> samples = rpkt_test::flac_samples(2 * 30000, 24);
  const std::string file = rpkt_test::make_flac(shape, samples).bytes;
  const std::string want = expected_bytes(samples, 24);
  const std::vector<std::vector<size_t>> patterns = {
      {1}, {3, 1, 7}, {16384}, {27647, 27649}, {1 << 18}, {1 << 20}};
  for (const std::vector<size_t>& pieces : patterns) {
    SCOPED_TRACE(pieces[0]);
    Memory memory{file, file.size()};
    FlacReader reader({&read_memory, &memory});
    ASSERT_EQ(reader.open(), FlacOpen::kOk);
    EXPECT_EQ(reader.coding(), kCoding24Low);
    EXPECT_EQ(reader.info().total_frames, 30000u);
    bool failed = true;
    EXPECT_TRUE(rpkt_test::same_bytes(read_all(reader, pieces, failed), want));
    EXPECT_FALSE(failed);
  }
}

TEST(FlacReader, FailingSourceEndsAfterTheWholeFramesBeforeIt) {
  FlacShape shape;
  shape.channels = 1;
  shape.blocksize = 1000;
  const std::vector<int32_t> samples = rpkt_test::flac_samples(10000, 16);
  const rpkt_test::FlacFile file = rpkt_test::make_flac(shape, samples);

  Memory in_header{file.bytes, 30};
  FlacReader header_reader({&read_memory, &in_header});
  EXPECT_EQ(header_reader.open(), FlacOpen::kReadError);

  // Failing inside frame 6 keeps frames 0 to 5, whatever the read size.
  for (size_t piece : {size_t{1}, size_t{5000}, size_t{1} << 20}) {
    SCOPED_TRACE(piece);
    Memory in_frame{file.bytes, file.frame_offsets[6] + 40};
    FlacReader reader({&read_memory, &in_frame});
    ASSERT_EQ(reader.open(), FlacOpen::kOk);
    bool failed = false;
    const std::vector<int32_t> kept(samples.begin(), samples.begin() + 6000);
    EXPECT_TRUE(rpkt_test::same_bytes(read_all(reader, {piece}, failed),
                                      expected_bytes(kept, 16)));
    EXPECT_TRUE(failed);
    // Every read after the failure fails at once.
    uint8_t byte;
    const Transfer again = reader.read(&byte, 1);
    EXPECT_EQ(again.done, 0u);
    EXPECT_TRUE(again.failed);
  }
}

// An input a fuzzer found (its first byte picked the fuzz target's read
// size): STREAMINFO says 8 kHz mono 16-bit, 66,736 samples and blocks of
// 65,535, then come two whole frames, numbered 0 and 1, of 1,152 and 48
// samples. By the blocks STREAMINFO gives, frame 1 starts at sample 65,535:
// libFLAC puts 40,000 samples of silence in the gap, as 35 frames that it
// hands over in the same decoding step as frame 1. Each must follow the one
// before, at every read size; the stream then ends short of its total.
TEST(FlacReader, EveryFrameOfOneDecodingStepIsKept) {
  const std::string file =
      rpkt_test::hex(rpkt_test::read_file(RPKT_SOURCE_DIR
                                          "/fuzz/regressions/flac_input_fuzz/"
                                          "frame_number_gap.hex"))
          .substr(1);
  const rpkt_test::DecodedFlac libflac = rpkt_test::decode_flac(file);
  ASSERT_EQ(libflac.samples.size(), 41200u);
  const std::string want = expected_bytes(libflac.samples, 16);
  for (size_t piece :
       {size_t{1}, size_t{3}, size_t{2400}, size_t{4096}, size_t{1} << 18}) {
    SCOPED_TRACE(piece);
    Memory memory{file, file.size()};
    FlacReader reader({&read_memory, &memory});
    ASSERT_EQ(reader.open(), FlacOpen::kOk);
    EXPECT_EQ(reader.info().total_frames, 66736u);
    bool failed = false;
    EXPECT_TRUE(rpkt_test::same_bytes(read_all(reader, {piece}, failed), want));
    EXPECT_TRUE(failed);
  }
}

}  // namespace
}  // namespace rpkt
