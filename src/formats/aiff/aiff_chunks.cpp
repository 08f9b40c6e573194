/*
 * Gathers what is needed to decode an AIFF or AIFF-C source in one forward pass. The main walk
 * loops over chunk headers, carries each body's parity into the next header read, and returns on
 * SSND or on the first failure. The trailer walk applies the same header and body steps after the
 * samples, once its caller has moved the source there.
 */
#include "formats/aiff/aiff_chunks.h"

#include "formats/wav/wav_bytes.h"

namespace rpkt {
namespace {

constexpr ByteOrder kBig = ByteOrder::kBig;

bool is_text_id(const uint8_t* id) {
  for (const char* text : {"NAME", "AUTH", "(c) ", "ANNO"})
    if (is_tag(id, text)) return true;
  return false;
}

// Starts from fresh chunks, so a failed walk hands back none of the COMM bytes or texts gathered
// before it.
AiffChunks ended(Got got) {
  AiffChunks chunks;
  chunks.result = walk_stopped(got);
  return chunks;
}

AiffChunks bad_layout() { return ended(Got::kShort); }

// A chunk's body: a text chunk kept, any other skipped. Its pad byte is
// left to the next header's read, which finds it missing where it is.
Got take_body(const ByteSource& source, const uint8_t* head, uint64_t size,
              std::vector<AiffText>& texts) {
  if (!is_text_id(head) || size > kAiffTextKept)
    return skip_bytes(source, size);
  AiffText text;
  for (int i = 0; i < 4; ++i) text.id[i] = static_cast<char>(head[i]);
  text.id[4] = '\0';
  text.bytes.resize(static_cast<size_t>(size));
  const Got got = read_exact(source, reinterpret_cast<uint8_t*>(&text.bytes[0]),
                             text.bytes.size());
  // A text cut short by the end of the file is dropped, not kept in part.
  if (got == Got::kAll) texts.push_back(std::move(text));
  return got;
}

// The caller has checked that a real size covers 8 + offset, so this cannot wrap: size 108 with
// offset 4 gives 96.
uint64_t data_length(uint32_t size, uint32_t offset) {
  if (size == 0 || size == 0xFFFFFFFFu) return kToEndOfFile;
  return static_cast<uint64_t>(size) - 8 - offset;
}

}  // namespace

AiffChunks walk_aiff_chunks(const ByteSource& source) {
  uint8_t head[12];
  Got got = read_exact(source, head, 12);
  if (got != Got::kAll) return ended(got);
  const bool compressed = is_tag(head + 8, "AIFC");
  if (!is_tag(head, "FORM") || !(compressed || is_tag(head + 8, "AIFF")))
    return bad_layout();

  AiffChunks chunks;
  chunks.compressed = compressed;
  const size_t comm_needed = compressed ? 22 : 18;
  bool have_comm = false;
  bool after_odd = false;
  for (;;) {
    got = read_chunk_header(source, after_odd, head);
    if (got != Got::kAll) return ended(got);
    const uint32_t size = get_u32(head + 4, kBig);
    if (is_tag(head, "SSND")) {
      const bool open = size == 0 || size == 0xFFFFFFFFu;
      // Ruling out real sizes below 8 here keeps size - 8 from wrapping in the offset check below.
      if (!have_comm || (!open && size < 8)) return bad_layout();
      got = read_exact(source, head, 8);
      if (got != Got::kAll) return ended(got);
      const uint32_t offset = get_u32(head, kBig);
      if (!open && offset > size - 8) return bad_layout();
      // Read, not skipped: the samples must start within the file.
      got = skip_bytes({source.read, source.context}, offset);
      if (got != Got::kAll) return ended(got);
      chunks.data_length = data_length(size, offset);
      chunks.real_length = !open && size < kAiffStreamingSizes;
      // Parity is that of the whole body, not of the samples: size 12 with offset 3 leaves one
      // sample byte and no pad.
      chunks.padded = (size & 1) != 0;
      chunks.result = AiffWalk::kFound;
      return chunks;
    }
    if (is_tag(head, "COMM")) {
      if (size < comm_needed) return bad_layout();
      const size_t kept = size < kAiffCommKept ? size : kAiffCommKept;
      // Cleared first, so that a second, shorter COMM keeps no bytes of an earlier one.
      for (uint8_t& b : chunks.comm) b = 0;
      got = read_exact(source, chunks.comm, kept);
      if (got != Got::kAll) return ended(got);
      have_comm = true;
      got = skip_bytes(source, size - kept);
    } else {
      got = take_body(source, head, size, chunks.texts);
    }
    if (got != Got::kAll) return ended(got);
    after_odd = (size & 1) != 0;
  }
}

bool walk_aiff_trailer(const ByteSource& source, bool after_odd,
                       std::vector<AiffText>& texts) {
  uint8_t head[8];
  for (;;) {
    Got got = read_chunk_header(source, after_odd, head);
    const uint32_t size = get_u32(head + 4, kBig);
    if (got == Got::kAll) got = take_body(source, head, size, texts);
    // Running out of chunks is the normal end; texts already appended stay, even on an error.
    if (got != Got::kAll) return got != Got::kError;
    after_odd = (size & 1) != 0;
  }
}

}  // namespace rpkt
