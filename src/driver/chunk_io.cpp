#include "driver/chunk_io.h"

#include <cstring>

#include "driver/buffer_size.h"
#include "driver/frame_carry.h"

namespace rpkt {
namespace {

constexpr uint64_t kChunk = static_cast<uint64_t>(kChunkSize);
// Chunks moved by one kernel copy call: 4 MiB, so marks keep coming.
constexpr uint64_t kCopyStepChunks = 256;

// Output bytes not yet written: area[0, fill) goes at file offset `start`.
struct OutputArea {
  uint8_t* area;
  size_t capacity;
  uint64_t start;
  size_t fill = 0;

  uint64_t end() const { return start + fill; }

  // Writes the first `count` bytes; on failure `failed_at` is the file
  // offset of the first byte that did not go.
  bool write_front(ChunkHost& host, size_t count, uint64_t& failed_at) {
    if (count == 0) return true;
    const Transfer t = host.write(area, count);
    if (t.failed) {
      failed_at = start + t.done;
      return false;
    }
    std::memmove(area, area + count, fill - count);
    start += count;
    fill -= count;
    return true;
  }

  // The bytes of the complete 16 KiB blocks of the file waiting.
  size_t block_bytes() const {
    const uint64_t blocks_end = block_floor(end());
    return blocks_end > start ? static_cast<size_t>(blocks_end - start) : 0;
  }

  // Every complete 16 KiB block of the file.
  bool write_blocks(ChunkHost& host, uint64_t& failed_at) {
    return write_front(host, block_bytes(), failed_at);
  }

  bool write_rest(ChunkHost& host, uint64_t& failed_at) {
    return write_front(host, fill, failed_at);
  }
};

class Loop {
 public:
  Loop(ChunkHost& host, const ChunkJob& job, uint8_t* input, uint8_t* output)
      : host_(host),
        job_(job),
        input_(input),
        out_{output, output_area_bytes(job.block, job.chunk_output_max),
             job.output_start},
        engine_(job.state) {}

  LoopResult run() {
    if (job_.copy_chunks > 0) {
      const LoopEnd end = copy_in_kernel();
      if (end != LoopEnd::kDone) return result(end);
    }
    while (!ended_) {
      const LoopEnd end = next_block();
      if (end != LoopEnd::kDone) return result(end);
    }
    if (!out_.write_rest(host_, failed_at_)) return fail_write();
    marks_.release(host_, out_.start, mark_limit());
    return result(LoopEnd::kDone);
  }

 private:
  LoopResult result(LoopEnd end) const {
    const uint64_t file_end =
        end == LoopEnd::kWriteFailed ? failed_at_ : out_.start;
    return {end, total_, input_done_, file_end - job_.output_start};
  }

  // Marks there can be so far: one per chunk converted, and one for the
  // next chunk while the input goes on.
  uint64_t mark_limit() const { return chunks_ + (ended_ ? 0 : 1); }

  LoopResult fail_write() {
    marks_.release(host_, block_floor(failed_at_), mark_limit());
    return result(LoopEnd::kWriteFailed);
  }

  // Copies whole chunks inside the kernel; the files are then at the last
  // chunk it completed, unless setting them back there failed.
  LoopEnd copy_in_kernel() {
    while (chunks_ < job_.copy_chunks && !host_.stop_requested()) {
      uint64_t step = job_.copy_chunks - chunks_;
      if (step > kCopyStepChunks) step = kCopyStepChunks;
      const Transfer t = host_.copy(static_cast<size_t>(step * kChunk));
      const uint64_t whole = t.done / kChunk;
      for (uint64_t i = 0; i < whole; ++i) {
        ++chunks_;
        marks_.converted(job_.output_start + chunks_ * kChunk);
      }
      total_ = input_done_ = chunks_ * kChunk;
      out_.start = job_.output_start + total_;
      marks_.release(host_, out_.start, mark_limit());
      if (t.done < step * kChunk) return set_back();
    }
    return LoopEnd::kDone;
  }

  // Sets the files back to the last chunk the kernel copy completed.
  LoopEnd set_back() {
    const SeekEnd end = host_.seek_samples(total_);
    if (end == SeekEnd::kInputFailed) return fail_read_at_start();
    if (end == SeekEnd::kOutputFailed) {
      failed_at_ = out_.start;
      return fail_write().end;
    }
    return LoopEnd::kDone;
  }

  // Reads one block and converts its chunks.
  LoopEnd next_block() {
    uint8_t* const block = input_;
    Transfer t{0, false};
    if (!host_.stop_requested()) t = host_.read(block, job_.block);
    bool at_end = !t.failed && (t.done < job_.block || t.stopped);
    if (t.failed) {
      // Go on in one step to the end of the chunk that failed.
      const size_t rest = kChunk - t.done % kChunk;
      const Transfer again = host_.read(block + t.done, rest);
      t = {t.done + again.done, again.failed};
      at_end = !again.failed && (again.done < rest || again.stopped);
    }
    const size_t whole = t.done / kChunk;
    for (size_t i = 0; i < whole; ++i) {
      const LoopEnd end = convert(block + i * kChunk, kChunk);
      if (end != LoopEnd::kDone) return end;
    }
    if (t.failed) return fail_read();
    if (at_end) return convert(block + whole * kChunk, t.done % kChunk);
    marks_.release(host_, out_.start, mark_limit());
    return LoopEnd::kDone;
  }

  // Room in the area for what one chunk can yield. The blocks are written
  // as soon as a read's worth of them waits, so that a write of a block's
  // size follows each read: byte swaps of 256 MiB ran 3 to 9% faster than
  // with writes only when the area was full.
  bool make_room() {
    if (marks_.full() || out_.block_bytes() >= job_.block ||
        out_.fill + job_.chunk_output_max > out_.capacity) {
      if (!out_.write_blocks(host_, failed_at_)) return false;
      marks_.release(host_, out_.start, mark_limit());
    }
    return true;
  }

  // Takes `produced` bytes more at the area's end; false past the limit.
  bool take(int32_t produced) {
    if (total_ + static_cast<uint64_t>(produced) > job_.max_total) return false;
    out_.fill += static_cast<size_t>(produced);
    total_ += static_cast<uint64_t>(produced);
    return true;
  }

  // Converts the `count` bytes at `chunk`.
  LoopEnd convert(const uint8_t* chunk, size_t count) {
    const bool last = count < kChunk;
    if (!make_room()) return fail_write().end;
    const int32_t produced =
        convert_carried(job_.convert, engine_, carry_, chunk,
                        static_cast<int32_t>(count), out_.area + out_.fill);
    if (!take(produced)) return fail_long();
    input_done_ += count;
    marks_.converted(out_.end());
    ++chunks_;
    if (last) ended_ = true;
    return last && job_.convert.flush != nullptr ? flush() : LoopEnd::kDone;
  }

  // The converter's tail, after the last chunk.
  LoopEnd flush() {
    for (;;) {
      if (!make_room()) return fail_write().end;
      const int32_t produced =
          job_.convert.flush(job_.convert, engine_, out_.area + out_.fill);
      if (produced == 0) return LoopEnd::kDone;
      if (!take(produced)) return fail_long();
    }
  }

  // The chunk after the last converted one failed to read: what came
  // before it is written as far as it goes.
  LoopEnd fail_read() {
    if (!out_.write_rest(host_, failed_at_)) return fail_write().end;
    return fail_read_at_start();
  }

  // The read of the chunk after the last converted one fails, with nothing
  // waiting to be written.
  LoopEnd fail_read_at_start() {
    marks_.release(host_, out_.start, mark_limit());
    return LoopEnd::kReadFailed;
  }

  // The chunk being converted would pass the limit: what came before it
  // is written.
  LoopEnd fail_long() {
    if (!out_.write_rest(host_, failed_at_)) return fail_write().end;
    marks_.release(host_, out_.start, mark_limit());
    return LoopEnd::kTooLong;
  }

  ChunkHost& host_;
  const ChunkJob& job_;
  uint8_t* input_;
  OutputArea out_;
  Marks marks_;
  EngineState engine_;
  uint64_t chunks_ = 0;  // chunks converted
  uint64_t total_ = 0;
  uint64_t input_done_ = 0;
  FrameCarry carry_;
  bool ended_ = false;
  uint64_t failed_at_ = 0;
};

}  // namespace

size_t block_for_input(uint64_t input_bytes, size_t largest) {
  // The chunks of the input and the empty or short one after them.
  if (input_bytes >= largest) return largest;
  return static_cast<size_t>(input_bytes / kChunk + 1) * kChunk;
}

size_t output_area_bytes(size_t block, uint32_t chunk_output_max) {
  return block + kChunk + chunk_output_max;
}

LoopResult run_chunks(ChunkHost& host, const ChunkJob& job, uint8_t* input,
                      uint8_t* output) {
  Loop loop(host, job, input, output);
  return loop.run();
}

}  // namespace rpkt
