// The FLAC sides of a run: the input read through a FlacReader, the output
// written through a FlacWriter. Both are held in a FlacSides from their
// side's resolution until release_flac_sides, which gives back the run's
// resources; every failure ends the run through fatal.
//
// A build without libFLAC (RPKT_FLAC off) has the same functions:
// require_flac and resolving either side end the run with kFlacNotBuilt.
#ifndef RPKT_FORMATS_FLAC_FLAC_SIDE_H_
#define RPKT_FORMATS_FLAC_FLAC_SIDE_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"
#include "formats/tags/tags.h"
#include "formats/written_side.h"
#include "platform/file.h"

namespace rpkt {

struct FlacInputSide;   // the decoder and what it reads from
struct FlacOutputSide;  // the encoder

struct FlacSides {
  FlacInputSide* input = nullptr;
  FlacOutputSide* output = nullptr;
};

// Does nothing where FLAC is built in; called before a FLAC output is
// created, so that a build without it leaves no empty file behind.
void require_flac();

// Reads the metadata of the freshly opened input, after the
// `read_ahead_size` bytes at `read_ahead` already read from it, and fills
// the input side (in the bytes that hold its width, low byte first,
// signed, with the stream's
// width as its valid bits); options given for the input are overwritten.
// Its Vorbis comments are added to `tags`, each field's name in upper case,
// but for WAVEFORMATEXTENSIBLE_CHANNEL_MASK ("0x" and hexadecimal), which
// gives the channel mask of more than two channels (default_channel_mask's
// when there is none), and its PICTURE blocks are kept for a FLAC output.
// Returns the sample bytes STREAMINFO's total gives, or kSizeUnknown when it
// gives none. Refused, in this order of checking: a failed read (kInputRead),
// no readable STREAMINFO (kFlacHeader), a rate out of range (kFlacRate).
uint64_t resolve_flac_input(ConvSettings& settings, File& input,
                            FlacSides& sides, const uint8_t* read_ahead,
                            size_t read_ahead_size, Tags& tags);

// Decoded sample bytes, as file_read_into reads, except that a failure ends
// the input as its end does: the bytes of every whole frame before it are
// converted and written. flac_input_failed then tells the two apart.
Transfer flac_input_read(FlacSides& sides, uint8_t* into, size_t count);
bool flac_input_failed(const FlacSides& sides);

// Fills the output side by set_written_side, in integers only (a float
// input gives 24-bit samples) and with signed 8-bit samples, and writes the
// stream header to the freshly created output. STREAMINFO is completed at
// the end where the output can seek; a stream (`start.stream`) keeps the
// total that `start.input_bytes` gives when it is known, 0 otherwise. Every
// field of `tags` becomes a Vorbis comment, and so does a channel mask of
// more than two channels that is not default_channel_mask's, as
// WAVEFORMATEXTENSIBLE_CHANNEL_MASK=0x003F; a FLAC input's PICTURE blocks
// follow them. The channels keep their order: FLAC's own assignment for
// the count.
void resolve_flac_output(ConvSettings& settings, File& output, FlacSides& sides,
                         const OutputStart& start, const Tags& tags);

// Encodes sample bytes the chunk loop writes.
Transfer flac_output_write(FlacSides& sides, const uint8_t* from, size_t count);

// Completes the output (its last frame, and STREAMINFO where it can seek)
// after the last chunk, whether the input ended or the run was stopped: the
// file is then a whole FLAC stream. Ends the run with kOutputWrite when any
// of it did not go out.
void finish_flac_output(FlacSides& sides);

// Completes an output that is still open, without a message if that fails
// (a run that fails keeps what it converted, as a whole stream), and
// releases both sides. Called before the files are closed.
void release_flac_sides(FlacSides& sides);

}  // namespace rpkt

#endif  // RPKT_FORMATS_FLAC_FLAC_SIDE_H_
