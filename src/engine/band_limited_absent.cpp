// The band-limited stage of a build made without libsoxr (RPKT_SOXR off):
// never available, so the option reader refuses 'q' and no run has a
// stage.
#include "engine/band_limited.h"

namespace rpkt {

bool band_limited_available() { return false; }

void open_band_limited(const ConvSettings&, BandLimitedStage*& stage) {
  stage = nullptr;
}

void close_band_limited(BandLimitedStage*) {}

int32_t convert_band_limited(const ChunkConverter&, EngineState&,
                             const uint8_t*, int32_t, uint8_t*) {
  return 0;
}

int32_t flush_band_limited(const ChunkConverter&, EngineState&, uint8_t*) {
  return 0;
}

}  // namespace rpkt
