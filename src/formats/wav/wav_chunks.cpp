/*
 * Reads a WAV file's chunks in one forward pass: one walk runs from the opening twelve bytes to
 * the first sample byte, the other from after the samples to the end. Both turn on the same loop,
 * which reads a header, takes what is wanted of the body, skips the remainder and notes an odd
 * size for the next header read. The variable `rest` carries the unread part of the body, so a
 * branch that reads must subtract what it took, or the skip would run into the next chunk.
 */
#include "formats/wav/wav_chunks.h"

namespace rpkt {
namespace {

// The walk ends without data: on a read error, or at the end of the file,
// which leaves the layout bad.
WavChunks ended(Got got) {
  WavChunks chunks;
  chunks.result = walk_stopped(got);
  return chunks;
}

WavChunks bad_layout() { return ended(Got::kShort); }

// A ds64 value of all ones is returned as it stands; real_length is what marks it as no promise.
uint64_t data_length(uint32_t size, bool have_ds64, uint64_t ds64_length) {
  uint64_t length = size;
  if (size == 0xFFFFFFFFu) length = have_ds64 ? ds64_length : 0;
  return length == 0 ? kToEndOfFile : length;
}

// A ds64 value is real but for 0 and all ones, a 32-bit size from 1 up to
// the sizes streaming writers leave.
bool real_length(uint32_t size, bool have_ds64, uint64_t ds64_length) {
  if (size == 0xFFFFFFFFu)
    return have_ds64 && ds64_length != 0 && ds64_length != ~uint64_t{0};
  // 0x7FFFEFFF still counts as real, 0x7FFFF000 does not.
  return size != 0 && size < kWavStreamingSizes;
}

// A LIST body of at most kWavListKept bytes, kept; `rest` is left at what
// is still to skip.
Got keep_list(const WavSource& source, uint32_t size, uint64_t& rest,
              std::vector<std::string>& lists) {
  // Too long is not a failure: `rest` keeps the whole size, so the caller skips the body and walks
  // on.
  if (size > kWavListKept) return Got::kAll;
  std::string body(size, '\0');
  const Got got =
      read_exact(source, reinterpret_cast<uint8_t*>(&body[0]), body.size());
  if (got == Got::kAll) lists.push_back(std::move(body));
  rest -= size;
  return got;
}

}  // namespace

bool walk_wav_trailer(const WavSource& source, ByteOrder order, bool after_odd,
                      std::vector<std::string>& lists) {
  // Zeroed because the size is taken from it below before `got` is checked, even when no header
  // was read.
  uint8_t head[8] = {};
  for (;;) {
    Got got = read_chunk_header(source, after_odd, head);
    const uint32_t size = get_u32(head + 4, order);
    uint64_t rest = size;
    if (got == Got::kAll && is_tag(head, "LIST"))
      got = keep_list(source, size, rest, lists);
    if (got == Got::kAll) got = skip_bytes(source, rest);
    // Running out of bytes is the normal end here, so only a read error gives false; lists
    // gathered earlier stay.
    if (got != Got::kAll) return got != Got::kError;
    after_odd = (size & 1) != 0;
  }
}

WavChunks walk_wav_chunks(const WavSource& source) {
  uint8_t head[16];
  Got got = read_exact(source, head, 12);
  if (got != Got::kAll) return ended(got);
  const bool wide_sizes = is_tag(head, "RF64") || is_tag(head, "BW64");
  const bool big = is_tag(head, "RIFX");
  if (!(is_tag(head, "RIFF") || big || wide_sizes) || !is_tag(head + 8, "WAVE"))
    return bad_layout();

  WavChunks chunks;
  chunks.order = big ? ByteOrder::kBig : ByteOrder::kLittle;
  bool have_format = false;
  bool have_ds64 = false;
  uint64_t ds64_length = 0;
  bool after_odd = false;
  for (;;) {
    got = read_chunk_header(source, after_odd, head);
    if (got != Got::kAll) return ended(got);
    const uint32_t size = get_u32(head + 4, chunks.order);
    if (is_tag(head, "data")) {
      if (!have_format) return bad_layout();
      chunks.data_length = data_length(size, have_ds64, ds64_length);
      chunks.real_length = real_length(size, have_ds64, ds64_length);
      chunks.result = WavWalk::kFound;
      return chunks;
    }
    uint64_t rest = size;
    if (is_tag(head, "fmt ")) {
      if (size < 16) return bad_layout();
      const size_t kept = size < kWavFormatKept ? size : kWavFormatKept;
      // Cleared each time, so that a short "fmt " after a longer one leaves none of the earlier
      // bytes behind.
      for (uint8_t& b : chunks.format) b = 0;
      got = read_exact(source, chunks.format, kept);
      if (got != Got::kAll) return ended(got);
      if (get_u16(chunks.format, chunks.order) == 0xFFFE && size < 40)
        return bad_layout();
      have_format = true;
      rest -= kept;
    } else if (wide_sizes && is_tag(head, "ds64") && size >= 16) {
      // This overwrites the chunk's id and size, which is why `size` was copied out first.
      got = read_exact(source, head, 16);
      if (got != Got::kAll) return ended(got);
      // The body opens with the 64-bit RIFF size, and the data length follows it. No byte order is
      // passed since wide_sizes rules out RIFX.
      ds64_length = get_u64(head + 8);
      have_ds64 = true;
      rest -= 16;
    } else if (is_tag(head, "LIST")) {
      got = keep_list(source, size, rest, chunks.lists);
      if (got != Got::kAll) return ended(got);
    }
    got = skip_bytes(source, rest);
    if (got != Got::kAll) return ended(got);
    after_odd = (size & 1) != 0;
  }
}

}  // namespace rpkt
