// The input side of a run in a container that libsndfile reads for rpkt
// (formats/sndfile/sndfile_reader.h): the reader is held in a SndfileSides
// from the side's resolution until release_sndfile_sides, and every
// failure ends the run through fatal.
//
// A build without libsndfile (RPKT_SNDFILE off) has the same functions:
// resolving the side ends the run with kFormatNotBuilt before any output
// exists.
#ifndef RPKT_FORMATS_SNDFILE_SNDFILE_SIDE_H_
#define RPKT_FORMATS_SNDFILE_SNDFILE_SIDE_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"
#include "common/texts.h"
#include "formats/tags/tags.h"
#include "platform/file.h"

namespace rpkt {

struct SndfileInputSide;  // the reader and what it reads from

struct SndfileSides {
  SndfileInputSide* input = nullptr;
};

// Reads the header of the freshly opened input and fills the input side
// (the reader's coding and valid bits, signed, its channels and rate);
// options given for the input are overwritten. A regular file (standard
// input redirected from one too) is read from its start, and the
// `read_ahead_size` bytes at `read_ahead` already read from it are read
// again; from any other input they are taken first. Its strings are added
// to `tags`. Returns the sample bytes the input holds, known for a regular
// file that libsndfile counts the frames of, else kSizeUnknown. Refused, in
// this order of checking: a failed read (kInputRead), a stream that libsndfile
// reads only by seeking (kInputNotFromStream), a header libsndfile does not
// read (kInputHeader, with "`container`: libsndfile's reason" noted as the
// failure's detail, or the reason alone when `container` is null), more than
// kMaxChannels channels (kChannels), a rate outside kMinRate..kMaxRate
// (kInputRate). The channels keep their order, with default_channel_mask's
// speakers.
uint64_t resolve_sndfile_input(ConvSettings& settings, File& input,
                               SndfileSides& sides, const uint8_t* read_ahead,
                               size_t read_ahead_size, const char* container,
                               Tags& tags);

// For a WAV or AIFF-C input on a regular file that rpkt's own reader
// refused for its coding: as resolve_sndfile_input from the file's start,
// except that an input that libsndfile does not read either (a header it
// refuses) leaves the side unresolved and returns false, so that the caller
// ends the run with the text it has for the coding; more than kMaxChannels
// channels end it with kChannels, a rate outside kMinRate..kMaxRate with
// `rate_text`. The
// sample bytes are in `bytes`. A build without libsndfile returns false.
bool take_refused_input(ConvSettings& settings, File& input,
                        SndfileSides& sides, Text rate_text, Tags& tags,
                        uint64_t& bytes);

// A length in frames that the input's header gives where libsndfile does
// not learn it (SndfileReader::expect_frames).
void sndfile_expect_frames(SndfileSides& sides, uint64_t frames);

// Decoded sample bytes, as file_read_into reads, except that a failure ends
// the input as its end does: the bytes of every whole frame before it are
// converted and written. sndfile_input_failed then names the failure:
// kInputRead for a failed read or bad data, kInputDataShort for fewer
// frames than the header gives, kInputNotFromStream for a stream that
// libsndfile went back on while reading; false when the input ended whole.
Transfer sndfile_input_read(SndfileSides& sides, uint8_t* into, size_t count);
bool sndfile_input_failed(const SndfileSides& sides, Text& failure);

// Releases the reader. Called before the files are closed.
void release_sndfile_sides(SndfileSides& sides);

}  // namespace rpkt

#endif  // RPKT_FORMATS_SNDFILE_SNDFILE_SIDE_H_
