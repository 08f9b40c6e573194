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

#include <cstdint>

#include "common/settings.h"

namespace rpkt {

// The input and output buffers the loop needs, for the run's settings.
size_t loop_input_bytes();
size_t loop_output_bytes(const ConvSettings& settings);

uint64_t convert_files(ConvSettings& settings, FormatCode output_code);

}  // namespace rpkt

#endif  // RPKT_DRIVER_CONVERT_FILES_H_
