// Walking a WAV input's chunks up to its sample data.
//
// A WAV file opens with "RIFF", "RIFX", "RF64" or "BW64", four bytes, and
// "WAVE". Chunks follow from byte 12, each a four-byte id, a 32-bit body
// size, the body, and a pad byte when the size is odd. Sizes and every
// other field are little-endian, but big-endian in a RIFX file. The walk
// keeps the "fmt " body and the LIST bodies, takes the 64-bit data length
// from "ds64" in an RF64 or BW64 file, skips every other chunk (bext, JUNK,
// fact, PEAK, any id) and stops after the header of "data", so that the
// source is left at the first sample byte.
//
// Some writers leave out the pad byte. So after an odd size the next
// header is read from where the pad byte would be when the four bytes after
// that byte are not all printable ASCII (0x20..0x7E) but the four from it
// are; otherwise from after the pad byte. The walk still reads forward
// only: the header starts at the first or the second of the five bytes
// read after the body.
//
// The layout is bad, and nothing is found, when the file is shorter than 12
// bytes or does not open as above, when it ends before "data" or inside a
// chunk, when "data" comes before "fmt ", when "fmt " is shorter than 16
// bytes, and when an extensible "fmt " (format tag 0xFFFE) is shorter than
// 40. Nothing is allocated by a size read from the file beyond a LIST body
// kept, and any size up to
// 2^32-1 is walked over: by one skip where the source can seek, by bounded
// reads where it cannot (a pipe).
#ifndef RPKT_FORMATS_WAV_WAV_CHUNKS_H_
#define RPKT_FORMATS_WAV_WAV_CHUNKS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/settings.h"
#include "formats/byte_source.h"
#include "formats/wav/wav_bytes.h"

namespace rpkt {

// Where the walk reads from (formats/byte_source.h): a source that cannot
// skip has its bytes read instead.
using WavSource = ByteSource;

// The part of a "fmt " body that is looked at: the extensible form's 40.
constexpr size_t kWavFormatKept = 40;

// The largest LIST chunk body that is kept for its tags.
constexpr size_t kWavListKept = 1 << 20;

// How the walk ends; kBadLayout for each layout named above.
using WavWalk = ChunkWalk;

struct WavChunks {
  WavWalk result = WavWalk::kBadLayout;
  // Big for a RIFX file: the "fmt " fields and the samples are big-endian.
  ByteOrder order = ByteOrder::kLittle;
  // The first bytes of the "fmt " body; zero past its size.
  uint8_t format[kWavFormatKept] = {};
  // Sample bytes after the "data" header: its size, or the ds64 value when
  // the size is 0xFFFFFFFF in an RF64 or BW64 file. kToEndOfFile when that
  // is 0 or the size is 0xFFFFFFFF without a ds64 value: streaming writers
  // leave these, as does an interrupted run's provisional header.
  uint64_t data_length = kToEndOfFile;
  // The length is a real size (DataLength): a 32-bit size from 1 to below
  // kWavStreamingSizes, or a ds64 value other than 0 and all ones.
  bool real_length = false;
  // The bodies of the LIST chunks before "data", each of at most
  // kWavListKept bytes (a longer one is skipped), in the order of the file.
  std::vector<std::string> lists;
};

// 32-bit data sizes from here up, like 0 and 0xFFFFFFFF, are what writers
// to a stream leave (sox writes 0x7FFFF000 on a pipe): no promise of the
// input's length, though they bound the reads. Below it a length that runs
// past the end of the file or the stream says that it was cut short.
constexpr uint64_t kWavStreamingSizes = 0x7FFFF000;

WavChunks walk_wav_chunks(const WavSource& source);

// Reads the chunks from `source`, which is right after the sample data, to
// the end of the file or the first that does not fit, and appends the LIST
// bodies kept as the walk keeps them to `lists`; `after_odd` when the data
// chunk's size is odd, so that its pad byte is taken or found missing as
// the walk does. Returns false on a read error.
bool walk_wav_trailer(const WavSource& source, ByteOrder order, bool after_odd,
                      std::vector<std::string>& lists);

}  // namespace rpkt

#endif  // RPKT_FORMATS_WAV_WAV_CHUNKS_H_
