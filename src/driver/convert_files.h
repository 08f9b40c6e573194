// The chunk loop between the run's two open files: converts the whole
// input, printing one progress mark per 16 KiB chunk of it, and ends the
// run through fatal when a read or write fails or a WAV output would grow
// past what its header can hold. Returns the sample bytes written.
//
// When the converter changes no byte and both files are regular, the whole
// chunks are copied inside the kernel, from the input's first sample byte to
// the output's; the loop looks the same to the user either way.
#ifndef RPKT_DRIVER_CONVERT_FILES_H_
#define RPKT_DRIVER_CONVERT_FILES_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"

namespace rpkt {

// The block the loop reads, for the input at its first sample byte; the
// input buffer holds that many bytes, the output buffer loop_output_bytes.
size_t loop_block(const ConvSettings& settings);
size_t loop_output_bytes(const ConvSettings& settings, size_t block);

uint64_t convert_files(ConvSettings& settings, FormatCode output_code,
                       size_t block);

}  // namespace rpkt

#endif  // RPKT_DRIVER_CONVERT_FILES_H_
