// The chunk loop against an in-memory host: what it writes where, which
// marks it hands over, and what is in the file after a failure, compared
// with a loop that converts one 16 KiB chunk at a time and writes each
// 16 KiB block of the file as soon as a chunk completes it.
#include "driver/chunk_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "driver/buffer_size.h"
#include "engine/reference.h"
#include "engine/select_converter.h"

namespace rpkt {
namespace {

constexpr size_t kNever = SIZE_MAX;

// Files and console in memory. Reads and writes fail for good once they
// reach `read_fails_at` or `write_fails_at` (file offsets); the kernel
// copy stops failed at `copy_fails_at` (an input offset); setting the
// input or the output back after a copy fails when `seek_fails` says so
// (the output is cut first).
struct MemoryHost : ChunkHost {
  std::string input;
  size_t input_start = 0;
  size_t read_fails_at = kNever;
  size_t write_fails_at = kNever;
  size_t copy_fails_at = kNever;
  SeekEnd seek_fails = SeekEnd::kDone;

  std::string output;
  size_t in_at = 0;
  size_t out_at = 0;
  size_t output_start = 0;
  struct Write {
    size_t at;
    size_t size;
  };
  std::vector<Write> writes;
  std::vector<uint64_t> marks;

  Transfer read(uint8_t* into, size_t count) override {
    const size_t end = std::min({in_at + count, input.size(), read_fails_at});
    const size_t got = end > in_at ? end - in_at : 0;
    std::copy_n(input.data() + in_at, got, into);
    in_at += got;
    return {got, got < count && in_at == read_fails_at};
  }

  Transfer write(const uint8_t* from, size_t count) override {
    const size_t room = write_fails_at > out_at ? write_fails_at - out_at : 0;
    const size_t done = std::min(count, room);
    put(reinterpret_cast<const char*>(from), done);
    writes.push_back({out_at - done, count});
    return {done, done < count};
  }

  Transfer copy(size_t count) override {
    const size_t want = std::min(count, input.size() - in_at);
    const size_t room = write_fails_at > out_at ? write_fails_at - out_at : 0;
    const size_t source = copy_fails_at > in_at ? copy_fails_at - in_at : 0;
    const size_t done = std::min({want, room, source});
    const bool failed = done < want;
    put(input.data() + in_at, done);
    in_at += done;
    return {done, failed};
  }

  SeekEnd seek_samples(uint64_t offset) override {
    output.resize(std::min<size_t>(output.size(), output_start + offset));
    if (seek_fails != SeekEnd::kDone) return seek_fails;
    in_at = input_start + static_cast<size_t>(offset);
    out_at = output_start + static_cast<size_t>(offset);
    return SeekEnd::kDone;
  }

  void mark(uint64_t done) override { marks.push_back(done); }

  void put(const char* bytes, size_t count) {
    if (output.size() < out_at + count) output.resize(out_at + count, '\0');
    output.replace(out_at, count, bytes, count);
    out_at += count;
  }
};

ConvSettings make_settings(SampleCoding in_coding, int in_channels,
                           RateCode in_rate, SampleCoding out_coding,
                           int out_channels, RateCode out_rate) {
  ConvSettings s;
  s.coding[kInputSide] = in_coding;
  s.channels[kInputSide] = in_channels;
  s.rate[kInputSide] = in_rate;
  s.sign[kInputSide] = kSigned;
  s.coding[kOutputSide] = out_coding;
  s.channels[kOutputSide] = out_channels;
  s.rate[kOutputSide] = out_rate;
  s.sign[kOutputSide] = kSigned;
  return s;
}

std::string random_bytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// The one-chunk loop: each chunk's output, and where in the file it ends.
struct Reference {
  std::string output;
  std::vector<size_t> ends;
};

Reference convert_by_chunks(const ConvSettings& s, const std::string& input,
                            size_t output_start) {
  Reference r;
  EngineState state;
  std::vector<uint8_t> out(output_buffer_size(s));
  for (size_t at = 0;; at += kChunkSize) {
    const size_t count = std::min<size_t>(kChunkSize, input.size() - at);
    const int32_t produced = convert_chunk(
        s, state, reinterpret_cast<const uint8_t*>(input.data() + at),
        static_cast<int32_t>(count), out.data());
    r.output.append(reinterpret_cast<const char*>(out.data()),
                    static_cast<size_t>(produced));
    r.ends.push_back(output_start + r.output.size());
    if (count < static_cast<size_t>(kChunkSize)) return r;
  }
}

// Marks before a write that fails at file offset `at`: up to that of the
// chunk that completed the failing 16 KiB block, or all of them when only
// the last write, after the last chunk, would have written it.
size_t marks_before_write_failure(const Reference& r, size_t at) {
  const size_t block_end = at - at % kChunkSize + kChunkSize;
  for (size_t c = 0; c < r.ends.size(); ++c)
    if (r.ends[c] >= block_end) return c + 1;
  return r.ends.size();
}

struct LoopRun {
  MemoryHost host;
  LoopResult result;
};

// Runs the loop over `input` for settings `s`, with `setup` adjusting the
// host and job first.
template <typename Setup>
void run_loop(LoopRun& run, const ConvSettings& s, const std::string& input,
              size_t output_start, Setup setup) {
  run.host.input = input;
  run.host.output = std::string(output_start, 'H');
  run.host.out_at = run.host.output_start = output_start;
  ChunkJob job{select_chunk_converter(s),
               block_for_input(input.size()),
               output_buffer_size(s),
               output_start,
               UINT64_MAX,
               0,
               EngineState{}};
  setup(run.host, job);
  std::vector<uint8_t> in(job.block);
  std::vector<uint8_t> out(output_area_bytes(job.block, job.chunk_output_max));
  run.result = run_chunks(run.host, job, in.data(), out.data());
}

void run_loop(LoopRun& run, const ConvSettings& s, const std::string& input,
              size_t output_start) {
  run_loop(run, s, input, output_start, [](MemoryHost&, ChunkJob&) {});
}

std::vector<uint64_t> first_marks(size_t count) {
  std::vector<uint64_t> marks;
  for (size_t m = 0; m < count; ++m) marks.push_back(m * kChunkSize);
  return marks;
}

struct Shape {
  const char* label;
  ConvSettings settings;
  size_t input_size;
  size_t output_start;
};

std::vector<Shape> shapes() {
  return {
      {"swap behind a header",
       make_settings(kCoding16High, 2, 44100, kCoding16Low, 2, 44100),
       3 * kReadBlock + 5000, 44},
      {"a quarter",
       make_settings(kCoding16High, 2, 44100, kCoding16High, 1, 22050),
       2 * kReadBlock + 16384, 0},
      {"twelve times",
       make_settings(kCoding8Bit, 1, 16000, kCoding16Low, 2, 48000),
       kReadBlock / 2 + 777, 44},
      {"exact chunks",
       make_settings(kCoding16Low, 2, 44100, kCoding16High, 2, 44100),
       kReadBlock, 0},
  };
}

// Every write but the last ends on one of the file's 16 KiB boundaries and
// is large; the last one ends with the incomplete block that waited.
TEST(ChunkLoop, WritesWholeBlocksAndTheWaitingRestLast) {
  for (const Shape& shape : shapes()) {
    SCOPED_TRACE(shape.label);
    const std::string input = random_bytes(shape.input_size, 1);
    const Reference ref =
        convert_by_chunks(shape.settings, input, shape.output_start);
    LoopRun run;
    run_loop(run, shape.settings, input, shape.output_start);

    EXPECT_EQ(run.result.end, LoopEnd::kDone);
    EXPECT_EQ(run.result.total, ref.output.size());
    EXPECT_TRUE(run.host.output.substr(shape.output_start) == ref.output);
    EXPECT_EQ(run.host.marks, first_marks(input.size() / kChunkSize + 1));
    const auto& writes = run.host.writes;
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front().at, shape.output_start);
    for (size_t i = 0; i + 1 < writes.size(); ++i) {
      EXPECT_EQ((writes[i].at + writes[i].size) % kChunkSize, 0u) << i;
      EXPECT_GE(writes[i].size, block_for_input(input.size())) << i;
    }
    EXPECT_EQ(writes.back().at + writes.back().size,
              shape.output_start + ref.output.size());
  }
}

// A frame cut by a chunk's end, or by a read block's, is converted whole
// with the next chunk: 24-bit stereo frames of 6 bytes come out as if the
// input were converted in one piece.
TEST(ChunkLoop, CarriesACutFrameToTheNextChunk) {
  ConvSettings s =
      make_settings(kCoding24Low, 2, 44100, kCoding16Low, 2, 44100);
  const std::string input = random_bytes(2 * kReadBlock + 100, 2);
  std::vector<uint8_t> whole(input.size());
  EngineState state;
  const int32_t produced =
      convert_chunk(s, state, reinterpret_cast<const uint8_t*>(input.data()),
                    static_cast<int32_t>(input.size()), whole.data());
  LoopRun run;
  run_loop(run, s, input, 0);
  EXPECT_EQ(run.result.end, LoopEnd::kDone);
  EXPECT_TRUE(run.host.output ==
              std::string(whole.begin(), whole.begin() + produced));
}

// A write that fails leaves a prefix of the full output in the file, and
// the marks the one-chunk loop printed before the same failure.
TEST(ChunkLoop, FailedWriteLeavesAPrefixAfterTheMarksBeforeIt) {
  for (const Shape& shape : shapes()) {
    const std::string input = random_bytes(shape.input_size, 3);
    const Reference ref =
        convert_by_chunks(shape.settings, input, shape.output_start);
    const size_t end = shape.output_start + ref.output.size();
    for (size_t fail : {shape.output_start, size_t{16384}, size_t{16385},
                        kReadBlock + 1, end / 2, end - 1}) {
      if (fail >= end) continue;
      SCOPED_TRACE(std::string(shape.label) + " at " + std::to_string(fail));
      LoopRun run;
      run_loop(
          run, shape.settings, input, shape.output_start,
          [&](MemoryHost& host, ChunkJob&) { host.write_fails_at = fail; });
      EXPECT_EQ(run.result.end, LoopEnd::kWriteFailed);
      ASSERT_EQ(run.host.output.size(), fail);
      EXPECT_TRUE(run.host.output.substr(shape.output_start) ==
                  ref.output.substr(0, fail - shape.output_start));
      EXPECT_EQ(run.host.marks,
                first_marks(marks_before_write_failure(ref, fail)));
    }
  }
}

// A read that fails: the chunks before the failing one are written whole,
// and the marks go up to the failing chunk's own.
TEST(ChunkLoop, FailedReadWritesTheChunksBeforeIt) {
  const Shape shape = shapes()[0];
  const std::string input = random_bytes(shape.input_size, 4);
  for (size_t fail : {size_t{0}, size_t{100}, size_t{16384}, kReadBlock - 100,
                      kReadBlock, 2 * kReadBlock + 20000}) {
    SCOPED_TRACE(fail);
    const size_t chunk = fail / kChunkSize;
    const Reference before = convert_by_chunks(
        shape.settings, input.substr(0, chunk * kChunkSize), 44);
    LoopRun run;
    run_loop(run, shape.settings, input, 44,
             [&](MemoryHost& host, ChunkJob&) { host.read_fails_at = fail; });
    EXPECT_EQ(run.result.end, LoopEnd::kReadFailed);
    EXPECT_TRUE(run.host.output.substr(44) == before.output);
    EXPECT_EQ(run.host.marks, first_marks(chunk + 1));
  }
}

// A WAV output that would pass its limit: the chunks before the one that
// passes it are written, after their marks and that chunk's.
TEST(ChunkLoop, OutputPastTheLimitStopsBeforeTheChunkThatPassesIt) {
  const Shape shape = shapes()[0];
  const std::string input = random_bytes(shape.input_size, 5);
  const Reference ref = convert_by_chunks(shape.settings, input, 44);
  for (uint64_t limit :
       {uint64_t{0}, uint64_t{16383}, uint64_t{kReadBlock + 50000}}) {
    SCOPED_TRACE(limit);
    LoopRun run;
    run_loop(run, shape.settings, input, 44,
             [&](MemoryHost&, ChunkJob& job) { job.max_total = limit; });
    const size_t chunk = static_cast<size_t>(limit) / kChunkSize;
    EXPECT_EQ(run.result.end, LoopEnd::kTooLong);
    EXPECT_TRUE(run.host.output.substr(44) ==
                ref.output.substr(0, chunk * kChunkSize));
    EXPECT_EQ(run.host.marks, first_marks(chunk + 1));
  }
}

// The kernel copy ends as the loop would: with the same bytes and marks
// when it works, stops early or is refused at once, and with the same
// failure when the disk fills during it or a WAV output reaches its limit.
TEST(ChunkLoop, KernelCopyLooksLikeTheLoop) {
  const ConvSettings s =
      make_settings(kCoding16Low, 2, 44100, kCoding16Low, 2, 44100);
  const std::string input = random_bytes(3 * kReadBlock + 999, 6);
  const uint64_t chunks = input.size() / kChunkSize;
  struct Case {
    size_t copy_fails_at;
    size_t write_fails_at;
    uint64_t max_total;
  };
  constexpr uint64_t kAny = UINT64_MAX;
  // clang-format off
  const Case cases[] = {
      {kNever, kNever, kAny},   {0, kNever, kAny},
      {5 * 16384 + 7, kNever, kAny},
      {kNever, 44, kAny},       {kNever, 100000, kAny},
      {kNever, 44 + input.size() - 1, kAny},
      {200000, 300000, kAny},   {kReadBlock, kNever, kAny},
      // A WAV limit: the copy stops at the last whole chunk within it.
      {kNever, kNever, 100000}, {kNever, kNever, 5 * 16384},
      {kNever, 60000, 100000},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.copy_fails_at) + " " +
                 std::to_string(c.write_fails_at) + " " +
                 std::to_string(c.max_total));
    LoopRun loop;
    run_loop(loop, s, input, 44, [&](MemoryHost& host, ChunkJob& job) {
      host.write_fails_at = c.write_fails_at;
      job.max_total = c.max_total;
    });
    LoopRun copy;
    run_loop(copy, s, input, 44, [&](MemoryHost& host, ChunkJob& job) {
      host.write_fails_at = c.write_fails_at;
      host.copy_fails_at = c.copy_fails_at;
      job.max_total = c.max_total;
      job.copy_chunks = std::min<uint64_t>(chunks, c.max_total / kChunkSize);
    });
    EXPECT_EQ(copy.result.end, loop.result.end);
    if (loop.result.end == LoopEnd::kDone) {
      EXPECT_EQ(copy.result.total, loop.result.total);
    }
    EXPECT_TRUE(copy.host.output == loop.host.output);
    EXPECT_EQ(copy.host.marks, loop.host.marks);
  }
}

// The one-chunk loop with every fault at once: mark m, read chunk m (a
// read fails when it meets `read_fails_at`), convert it, stop before a chunk
// that passes `max_total`, and write each 16 KiB block of the file as soon
// as a chunk completes it, the rest at the end or before a failure's end.
struct Model {
  std::string file;
  std::vector<uint64_t> marks;
  LoopEnd end = LoopEnd::kDone;
};

Model model_loop(const ConvSettings& s, const std::string& input,
                 size_t output_start, size_t read_fails_at,
                 size_t write_fails_at, uint64_t max_total) {
  Model m;
  m.file = std::string(output_start, 'H');
  std::string pending;
  uint64_t total = 0;
  // Writes `pending` up to file offset `upto`; false when the disk fails.
  auto write_upto = [&](size_t upto) {
    const size_t count = upto - m.file.size();
    const size_t room =
        write_fails_at > m.file.size() ? write_fails_at - m.file.size() : 0;
    m.file += pending.substr(0, std::min(count, room));
    pending.erase(0, count);
    if (room >= count) return true;
    m.end = LoopEnd::kWriteFailed;
    return false;
  };
  auto write_rest = [&] { return write_upto(m.file.size() + pending.size()); };
  EngineState state;
  std::vector<uint8_t> out(output_buffer_size(s));
  for (size_t at = 0;; at += kChunkSize) {
    m.marks.push_back(at);
    const size_t count = std::min<size_t>(kChunkSize, input.size() - at);
    if (read_fails_at >= at && read_fails_at < at + kChunkSize &&
        read_fails_at <= input.size()) {
      if (write_rest()) m.end = LoopEnd::kReadFailed;
      return m;
    }
    const int32_t produced = convert_chunk(
        s, state, reinterpret_cast<const uint8_t*>(input.data() + at),
        static_cast<int32_t>(count), out.data());
    if (total + static_cast<uint64_t>(produced) > max_total) {
      if (write_rest()) m.end = LoopEnd::kTooLong;
      return m;
    }
    total += static_cast<uint64_t>(produced);
    pending.append(reinterpret_cast<const char*>(out.data()),
                   static_cast<size_t>(produced));
    const size_t end = m.file.size() + pending.size();
    if (!write_upto(end - end % kChunkSize)) return m;
    if (count < static_cast<size_t>(kChunkSize)) {
      write_rest();
      return m;
    }
  }
}

// Every fault the loop can meet, alone and together, with and without the
// kernel copy: the file, the marks and the verdict are the one-chunk
// loop's. A copy stopped by an input error leaves nothing past the last
// chunk it completed, and a failed setting back counts as a read or a
// write failure, as it is the input's or the output's.
TEST(ChunkLoop, EveryFaultEndsAsTheOneChunkLoop) {
  const ConvSettings identity =
      make_settings(kCoding16Low, 2, 44100, kCoding16Low, 2, 44100);
  const ConvSettings swap = shapes()[0].settings;
  const std::string input = random_bytes(3 * kReadBlock + 999, 7);
  const uint64_t chunks = input.size() / kChunkSize;
  constexpr size_t kCut = 5 * 16384 + 7;  // inside chunk 5
  constexpr uint64_t kAny = UINT64_MAX;
  struct Row {
    const char* label;
    bool copy;
    size_t read_fails_at;
    size_t write_fails_at;
    size_t copy_fails_at;
    SeekEnd seek_fails;
    uint64_t max_total;
    // What the one-chunk loop meets instead of a failed setting back.
    size_t model_read_fails_at;
    size_t model_write_fails_at;
  };
  // clang-format off
  const Row rows[] = {
      {"read then write", false, 300000, 200000, kNever, SeekEnd::kDone, kAny, 300000, 200000},
      {"write then read", false, 200000, 300000, kNever, SeekEnd::kDone, kAny, 200000, 300000},
      {"read and limit", false, 300000, kNever, kNever, SeekEnd::kDone, 250000, 300000, kNever},
      {"write and limit", false, kNever, 100044, kNever, SeekEnd::kDone, 200000, kNever, 100044},
      {"read in the tail write", false, 3 * kReadBlock + 100, 3 * kReadBlock + 50, kNever, SeekEnd::kDone, kAny, 3 * kReadBlock + 100, 3 * kReadBlock + 50},
      {"copy stopped by the input", true, kCut, kNever, kCut, SeekEnd::kDone, kAny, kCut, kNever},
      {"copy stopped, then disk full", true, kNever, 200000, kCut, SeekEnd::kDone, kAny, kNever, 200000},
      {"copy stopped by both", true, kCut, 44 + kCut, kCut, SeekEnd::kDone, kAny, kCut, 44 + kCut},
      {"input not set back", true, kNever, kNever, kCut, SeekEnd::kInputFailed, kAny, 5 * 16384, kNever},
      {"output not set back", true, kNever, kNever, kCut, SeekEnd::kOutputFailed, kAny, kNever, 44 + 5 * 16384},
      {"copy to the limit, then read", true, 150000, kNever, kNever, SeekEnd::kDone, 100000, 150000, kNever},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const ConvSettings& s = row.copy ? identity : swap;
    const Model want = model_loop(s, input, 44, row.model_read_fails_at,
                                  row.model_write_fails_at, row.max_total);
    LoopRun run;
    run_loop(run, s, input, 44, [&](MemoryHost& host, ChunkJob& job) {
      host.read_fails_at = row.read_fails_at;
      host.write_fails_at = row.write_fails_at;
      host.copy_fails_at = row.copy_fails_at;
      host.seek_fails = row.seek_fails;
      job.max_total = row.max_total;
      if (row.copy)
        job.copy_chunks =
            std::min<uint64_t>(chunks, row.max_total / kChunkSize);
    });
    EXPECT_EQ(run.result.end, want.end);
    EXPECT_TRUE(run.host.output == want.file)
        << run.host.output.size() << " bytes, want " << want.file.size();
    // What a failed run's final header counts.
    EXPECT_EQ(run.result.written, want.file.size() - 44);
    EXPECT_EQ(run.host.marks, want.marks);
  }
}

// A converter that keeps every byte back for the flush, as a filter keeps
// its delay, and a flush that hands them over 5,000 at a time.
struct HeldStream {
  std::string held;
  size_t flushed = 0;
};
HeldStream g_held;

int32_t hold_all(const ChunkConverter&, EngineState&, const uint8_t* in,
                 int32_t count, uint8_t*) {
  g_held.held.append(reinterpret_cast<const char*>(in),
                     static_cast<size_t>(count));
  return 0;
}

int32_t flush_held(const ChunkConverter&, EngineState&, uint8_t* out) {
  const size_t n = std::min<size_t>(5000, g_held.held.size() - g_held.flushed);
  std::copy_n(g_held.held.data() + g_held.flushed, n, out);
  g_held.flushed += n;
  return static_cast<int32_t>(n);
}

// The flush's bytes follow the last chunk's, in whole blocks but the last,
// after every mark; a write that fails in them, or the limit, leaves the
// bytes before it.
TEST(ChunkLoop, FlushWritesTheTailAfterTheLastChunk) {
  const ConvSettings s =
      make_settings(kCoding16Low, 2, 44100, kCoding16Low, 2, 44100);
  const std::string input = random_bytes(kReadBlock + 5000, 7);
  const size_t end = 44 + input.size();
  struct Case {
    size_t write_fails_at;
    uint64_t max_total;
    LoopEnd end;
    size_t kept;  // sample bytes in the file
  };
  const Case cases[] = {
      {kNever, UINT64_MAX, LoopEnd::kDone, input.size()},
      {44 + 16384 * 3 + 1, UINT64_MAX, LoopEnd::kWriteFailed, 16384 * 3 + 1},
      {end - 1, UINT64_MAX, LoopEnd::kWriteFailed, input.size() - 1},
      {kNever, 12345, LoopEnd::kTooLong, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.write_fails_at) + " " +
                 std::to_string(c.max_total));
    g_held = HeldStream();
    LoopRun run;
    run_loop(run, s, input, 44, [&](MemoryHost& host, ChunkJob& job) {
      host.write_fails_at = c.write_fails_at;
      job.max_total = c.max_total;
      job.convert.fn = &hold_all;
      job.convert.flush = &flush_held;
    });
    EXPECT_EQ(run.result.end, c.end);
    EXPECT_TRUE(run.host.output.substr(44) == input.substr(0, c.kept));
    EXPECT_EQ(run.host.marks, first_marks(input.size() / kChunkSize + 1));
    if (c.end != LoopEnd::kDone) continue;
    for (size_t i = 0; i + 1 < run.host.writes.size(); ++i)
      EXPECT_EQ((run.host.writes[i].at + run.host.writes[i].size) % kChunkSize,
                0u)
          << i;
  }
}

}  // namespace
}  // namespace rpkt
