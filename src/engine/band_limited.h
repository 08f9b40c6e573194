// Band-limited rate conversion, which the option 'q' asks for: the rate
// step a run takes instead of the engine's when the two rates differ,
// through libsoxr. A build made with RPKT_SOXR off has none.
#ifndef RPKT_ENGINE_BAND_LIMITED_H_
#define RPKT_ENGINE_BAND_LIMITED_H_

namespace rpkt {

// True when this build has the stage and its library loads; the first call
// loads it. Always false in a build made with RPKT_SOXR off.
bool band_limited_available();

}  // namespace rpkt

#endif  // RPKT_ENGINE_BAND_LIMITED_H_
