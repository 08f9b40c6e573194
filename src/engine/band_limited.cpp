#include "engine/band_limited.h"

#include "engine/resampler_library.h"

namespace rpkt {

bool band_limited_available() { return resampler_library() != nullptr; }

}  // namespace rpkt
