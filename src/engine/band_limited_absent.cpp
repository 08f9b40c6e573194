// The band-limited stage of a build made without libsoxr (RPKT_SOXR off):
// never available, so the option reader refuses 'q'.
#include "engine/band_limited.h"

namespace rpkt {

bool band_limited_available() { return false; }

}  // namespace rpkt
