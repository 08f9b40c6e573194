// Chunk converters made for one run's settings.
//
// A run's codings, channel pair, signs, volume and rates never change once
// both sides are resolved, so the run sequence picks its converter once,
// before the first chunk. Each converter does exactly what convert_chunk
// does, byte for byte and state for state, but with the codings, the channel
// pair and whether the volume and rate steps apply fixed when it was
// compiled, and the sign flips applied as masks, so that its per-sample loop
// tests nothing that is fixed for the run. convert_chunk stays the plain
// reference they are checked against.
//
// Settings that format resolution never produces (a rate code of 0) get
// convert_chunk itself (reference_converter). A band-limited run
// (band_limited.h) gets its stage, which holds part of the stream back for
// the converter's flush.
#ifndef RPKT_ENGINE_SELECT_CONVERTER_H_
#define RPKT_ENGINE_SELECT_CONVERTER_H_

#include "common/settings.h"
#include "engine/chunk_converter.h"

namespace rpkt {

ChunkConverter select_chunk_converter(const ConvSettings& settings);

// True when the run's converter passes every whole frame through unchanged:
// the same coding, sign, channels and rate on both sides, at unit volume.
bool converter_is_identity(const ConvSettings& settings);

}  // namespace rpkt

#endif  // RPKT_ENGINE_SELECT_CONVERTER_H_
