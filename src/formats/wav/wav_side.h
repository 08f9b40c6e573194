// The WAV side of a run: the input read from its header, the output given
// its first header when it is created and, where it can seek, its final one
// when all sample bytes are out. Every failure ends the run through fatal.
#ifndef RPKT_FORMATS_WAV_WAV_SIDE_H_
#define RPKT_FORMATS_WAV_WAV_SIDE_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"
#include "formats/tags/tags.h"
#include "formats/written_side.h"
#include "platform/file.h"

namespace rpkt {

// Walks the chunks of the freshly opened input up to its sample data, which
// it is left at, fills the input side and returns the data length
// (kToEndOfFile when the header leaves it open) and whether it is a real
// size (wav_chunks.h); options given for the input are overwritten.
// `read_ahead` holds the `read_ahead_size` bytes of the file already read
// (standard input is told apart by its first bytes), which the walk takes
// before the file's own. A bad layout, an encoding that is not read, more than
// kMaxChannels channels (kChannels) and a rate out of range end the run, in
// that order of checking. The LIST/INFO
// tags are added to `tags`: those before the samples, and where the input is a
// regular file of a known data length, those after them too. With
// `coding_refused`, an encoding of a kind that is not read at all (a
// foreign tag or compression type, not a bad width) sets it and returns
// instead, with the side and the tags as they were.
DataLength resolve_wav_input(ConvSettings& settings, File& input,
                             const uint8_t* read_ahead, size_t read_ahead_size,
                             Tags& tags, bool* coding_refused = nullptr);

// Fills the output side (width and sign from the input, channels and rate
// from the output options or else the input) and writes the first header
// to the freshly created output: with data length 0 where it can seek, and
// on a stream the exact length, or the streaming sizes when the input's
// sample bytes are not known. The layout is chosen here and kept in
// `settings` for the plan and the final header: RF64 when the length is
// known before converting (`start.input_bytes`) and past what a RIFF header
// holds, RIFF otherwise. The RIFF size counts the LIST chunk of `tags`
// (formats/tags/info_list.h) that follows the samples; a stream of unknown
// length gets no tags.
void resolve_wav_output(ConvSettings& settings, File& output,
                        const OutputStart& start, const Tags& tags);

// Ends the samples with the LIST chunk of `tags`, after a pad byte when
// their count is odd, and, where the output can seek, rewrites the header
// with `data_length` sample bytes, in place at its start through the open
// file, in the layout its first header had. A RIFF header past its limit
// ends the run with kOutputWrite; so does a LIST chunk that finds no room,
// after the file is cut back to the samples under a header without it.
void finish_wav_output(const ConvSettings& settings, File& output,
                       uint64_t data_length, const Tags& tags,
                       const OutputStart& start);

// The header alone, for a run that fails: `data_length` sample bytes with
// no LIST chunk after them, in the layout the first header had, through
// the same header builder. Returns false, rather than ending the run, when
// it does not go out, so that the failure keeps its message.
bool rewrite_wav_header(const ConvSettings& settings, File& output,
                        uint64_t data_length);

}  // namespace rpkt

#endif  // RPKT_FORMATS_WAV_WAV_SIDE_H_
