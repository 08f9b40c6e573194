// Walking an AIFF or AIFF-C input's chunks up to its sample data.
//
// The file opens with "FORM", a 32-bit size and "AIFF" or "AIFC". Chunks
// follow from byte 12, each a four-byte id, a 32-bit body size and the
// body, with a pad byte after a body of odd size; every field is
// big-endian. A pad byte left out is found as in a WAV file
// (read_chunk_header, formats/byte_source.h): the next header is read
// from where the pad byte would be when its id is there and not after it. The
// walk keeps the first bytes of "COMM", keeps the text chunks "NAME", "AUTH",
// "(c) " and "ANNO" (each up to kAiffTextKept bytes; a longer one is skipped),
// skips every other chunk, and stops inside "SSND" after its offset and block
// size and the offset's bytes (read, never skipped, so that the samples start
// within the file), so that the source is left at the first sample byte.
//
// The layout is bad, and nothing is found, when the file is shorter than 12
// bytes or does not open as above, when it ends before "SSND" or inside a
// chunk or inside the SSND offset's bytes, when "SSND" comes before "COMM",
// when "COMM" is shorter than 18 bytes (22 in AIFF-C, which adds the
// compression type), and when "SSND" is shorter than its offset and block size
// and the offset's bytes. Nothing is allocated by a size read from the file
// beyond the text kept, and any size is walked over: by one skip where the
// source can seek, by bounded reads where it cannot.
#ifndef RPKT_FORMATS_AIFF_AIFF_CHUNKS_H_
#define RPKT_FORMATS_AIFF_AIFF_CHUNKS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/settings.h"
#include "formats/byte_source.h"

namespace rpkt {

// The part of a "COMM" body that is looked at: AIFF's 18 bytes and the
// AIFF-C compression type.
constexpr size_t kAiffCommKept = 22;

// The most bytes of one text chunk that are kept.
constexpr size_t kAiffTextKept = 65536;

// How the walk ends; kBadLayout for each layout named above.
using AiffWalk = ChunkWalk;

struct AiffText {
  char id[5];         // "NAME", "AUTH", "(c) " or "ANNO"
  std::string bytes;  // the body, as the file holds it
};

struct AiffChunks {
  AiffWalk result = AiffWalk::kBadLayout;
  bool compressed = false;  // "AIFC": the COMM body holds a compression type
  // The first bytes of the "COMM" body; zero past its size.
  uint8_t comm[kAiffCommKept] = {};
  // Sample bytes after the offset: the SSND size less its offset and block
  // size fields and the offset's bytes. kToEndOfFile when the size is 0 or
  // 0xFFFFFFFF, as writers that cannot seek leave it.
  uint64_t data_length = kToEndOfFile;
  // The length is a real size (DataLength): an SSND size from 1 to below
  // kAiffStreamingSizes.
  bool real_length = false;
  bool padded = false;  // a pad byte follows the samples: SSND's size is odd
  std::vector<AiffText> texts;  // in the order of the file
};

// SSND sizes from here up, like 0 and 0xFFFFFFFF, are what writers to a
// stream leave (sox writes 0x7F000008 on a pipe, rpkt 0x7FFFFFD0 for the
// most whole frames): no promise of the input's length, though they bound
// the reads. Below it a length that runs past the end of the file or the
// stream says that it was cut short.
constexpr uint32_t kAiffStreamingSizes = 0x7F000000;

AiffChunks walk_aiff_chunks(const ByteSource& source);

// Reads the text chunks from `source`, which is right after the sample
// data, to the end of the file or the first chunk that does not fit, and
// appends them to `texts`; `after_odd` when the SSND size is odd, so that
// its pad byte is taken or found missing as the walk does. Returns false
// on a read error.
bool walk_aiff_trailer(const ByteSource& source, bool after_odd,
                       std::vector<AiffText>& texts);

}  // namespace rpkt

#endif  // RPKT_FORMATS_AIFF_AIFF_CHUNKS_H_
