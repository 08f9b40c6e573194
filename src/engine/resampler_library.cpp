/*
 * Fills a table of libsoxr entry points by name at run time, handing it out only if every lookup
 * succeeds.
 */
#include "engine/resampler_library.h"

#include "platform/shared_library.h"

namespace rpkt {
namespace {

// Function is deduced from the field passed in, so the cast takes its signature from soxr.h.
template <typename Function>
bool find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library_function(library, name));
  return function != nullptr;
}

bool load(ResamplerLibrary& api) {
  void* library = library_load(RPKT_SOXR_SONAME);
  return library != nullptr && find(library, "soxr_create", api.create) &&
         find(library, "soxr_process", api.process) &&
         find(library, "soxr_delete", api.destroy) &&
         find(library, "soxr_io_spec", api.io_spec) &&
         find(library, "soxr_quality_spec", api.quality_spec) &&
         find(library, "soxr_runtime_spec", api.runtime_spec);
}

}  // namespace

const ResamplerLibrary* resampler_library() {
  static ResamplerLibrary api;
  // Initialised once, even with concurrent first callers, so a failed load is not retried.
  static const bool loaded = load(api);
  return loaded ? &api : nullptr;
}

}  // namespace rpkt
