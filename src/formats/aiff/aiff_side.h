// The AIFF side of a run: an AIFF or AIFF-C input read from its header, and
// an AIFF output given its header when it is created and, where it can
// seek, its final one when all sample bytes are out. Every failure ends the
// run through fatal.
#ifndef RPKT_FORMATS_AIFF_AIFF_SIDE_H_
#define RPKT_FORMATS_AIFF_AIFF_SIDE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/settings.h"
#include "formats/aiff/aiff_chunks.h"
#include "formats/written_side.h"
#include "platform/file.h"

namespace rpkt {

// Walks the chunks of the freshly opened input up to its sample data, which
// it is left at, fills the input side and returns the data length
// (kToEndOfFile when the header leaves it open) and whether it is a real
// size (aiff_chunks.h); options given for the input are overwritten. The bytes
// at `read_ahead` are taken before the file's own. The text chunks are added to
// `texts`: those before the samples, and where the input is a regular file of a
// known data length, those after them too. A bad layout (kAiffHeader), an
// encoding that is not read (kAiffFormat), more than kMaxChannels channels
// (kChannels) and a rate out of range (kAiffRate) end the run, in that order
// of checking. With `coding_refused`, an encoding of a kind that is not read
// at all (a foreign tag or compression type, not a bad width) sets it and
// returns instead, with the side and the texts as they were.
DataLength resolve_aiff_input(ConvSettings& settings, File& input,
                              const uint8_t* read_ahead, size_t read_ahead_size,
                              std::vector<AiffText>& texts,
                              bool* coding_refused = nullptr);

// Fills the output side as a WAV output's, but big-endian and with signed
// 8-bit samples, and writes the header to the freshly created output: with
// no samples where it can seek; on a stream with the exact length, or at
// the most an output holds when the input's sample bytes are not known. A
// length known before converting (`start.input_bytes`, on a file too) past
// that ends the run before anything is written.
void resolve_aiff_output(ConvSettings& settings, File& output,
                         const OutputStart& start);

// Bytes of the header that resolve_aiff_output writes, and the most sample
// bytes that may follow it.
size_t aiff_header_size(const ConvSettings& settings);
uint64_t aiff_max_data_length(const ConvSettings& settings);

// Ends the samples with their pad byte when their count is odd and, where
// the output can seek, rewrites the header with `data_length` sample bytes
// (write_aiff_ending). A length past the limit ends the run with
// kOutputWrite.
void finish_aiff_output(const ConvSettings& settings, File& output,
                        uint64_t data_length, bool stream);

// The ending of `data_length` sample bytes (at most aiff_max_data_length):
// the pad byte after an odd count, then, where the output can seek, the
// header in place at its start, both tried. Returns false, rather than
// ending the run, when either does not go out, so that a run that fails
// keeps its own message.
bool write_aiff_ending(const ConvSettings& settings, File& output,
                       uint64_t data_length, bool stream);

}  // namespace rpkt

#endif  // RPKT_FORMATS_AIFF_AIFF_SIDE_H_
