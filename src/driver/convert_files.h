// The chunk loop between the run's two open files: converts the whole
// input, printing one progress mark per 16 KiB chunk of it, and ends the
// run through fatal when a read or write fails, a WAV output would grow
// past what its header can hold, or an input yields less than a header
// already sent announced. Returns the sample bytes written. A request to
// stop ends the loop early, with what was converted written.
//
// When the converter changes no byte and both files are regular (and the
// output is no stream), the whole chunks are copied inside the kernel, from
// the input's first sample byte to the output's; the loop looks the same to
// the user either way.
#ifndef RPKT_DRIVER_CONVERT_FILES_H_
#define RPKT_DRIVER_CONVERT_FILES_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"
#include "formats/wav_side.h"

namespace rpkt {

// The block the loop reads, for the input at its first sample byte; the
// input buffer holds that many bytes, the output buffer loop_output_bytes.
size_t loop_block(const ConvSettings& settings);
size_t loop_output_bytes(const ConvSettings& settings, size_t block);

// The input's sample bytes to come from where it is read next: the rest of
// a regular file, or a WAV's data length when that ends first; kSizeUnknown
// when neither is known.
uint64_t input_sample_bytes(const ConvSettings& settings);

// `start` is how the output took its first header; a stream whose header
// holds an exact length reads no more input than that length was made of.
uint64_t convert_files(ConvSettings& settings, FormatCode output_code,
                       size_t block, const OutputStart& start);

}  // namespace rpkt

#endif  // RPKT_DRIVER_CONVERT_FILES_H_
