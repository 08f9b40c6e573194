// libsoxr's functions, loaded the first time a run needs them.
//
// The tool loads the library when it meets 'q' rather than linking it, so
// that every other run starts without loading it and the OpenMP and maths
// libraries it pulls in: linked, they took a 1 KiB conversion from 1.77 to
// 2.23 ms. RPKT_SOXR_SONAME names the file (the build sets it). Internal to
// the band-limited stage.
#ifndef RPKT_ENGINE_RESAMPLER_LIBRARY_H_
#define RPKT_ENGINE_RESAMPLER_LIBRARY_H_

#include <soxr.h>

namespace rpkt {

struct ResamplerLibrary {
  decltype(&soxr_create) create;
  decltype(&soxr_process) process;
  decltype(&soxr_delete) destroy;
  decltype(&soxr_io_spec) io_spec;
  decltype(&soxr_quality_spec) quality_spec;
  decltype(&soxr_runtime_spec) runtime_spec;
};

// The library's functions, or nullptr when the library or one of them is
// missing. Loaded on the first call; later calls give the same answer.
const ResamplerLibrary* resampler_library();

}  // namespace rpkt

#endif  // RPKT_ENGINE_RESAMPLER_LIBRARY_H_
