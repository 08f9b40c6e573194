// An input's first bytes, read before its extension is looked at: they name
// the container when it has one of its own.
//
// The signatures are the containers' rows (formats/containers.h): "RIFF",
// "RF64", "BW64" or "RIFX" with "WAVE" at offset 8 is a WAV file, "fLaC" a
// FLAC file, "FORM" with "AIFF" or "AIFC" at offset 8 an AIFF file, and
// those read through libsndfile have theirs (W64's "riff" GUID, "Creative
// Voice File", ".snd", "caff", "FORM" with "8SVX", "NIST_1A", "OggS",
// "ID3"), whatever the name says; anything else is left to the extension. A
// headerless file is mistaken for one of these only when its first samples
// spell the signature, and such a file is far more likely a renamed WAV or FLAC
// file.
#ifndef RPKT_FORMATS_INPUT_HEAD_H_
#define RPKT_FORMATS_INPUT_HEAD_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"
#include "platform/file.h"

namespace rpkt {

// The bytes the signatures need: W64's GUID and VOC's text take 16.
constexpr size_t kInputHeadSize = 16;

struct InputHead {
  uint8_t bytes[kInputHeadSize] = {};
  size_t size = 0;  // fewer than kInputHeadSize only for a shorter file
};

// True when the four bytes of `tag` stand at offset `at` of the head.
bool head_has(const InputHead& head, size_t at, const char* tag);
// True when the head starts with the `size` bytes at `bytes`.
bool head_starts(const InputHead& head, const void* bytes, size_t size);

// Reads the input's first bytes from its start; false on a read error.
bool read_input_head(File& input, InputHead& head);

// The first code of the row whose signature the bytes carry (kFormatWAV,
// kFormatFLAC or kFormatAIFF), else kNoFormat.
FormatCode format_by_content(const InputHead& head);

// Reads the head of the freshly opened input and returns the format it
// names, else the one `name`'s extension names. Standard input (`name`
// null) has no extension: it must carry a signature, and anything
// else ends the run with kWavHeader; a failed read ends it with
// kInputRead.
FormatCode tell_input_format(File& input, const char* name, InputHead& head);

// The head of a headerless input is samples. A regular file is set back to
// its start and the head emptied; any other keeps them in the head, to be
// read before the file's next bytes. False when the file cannot be set
// back.
bool give_back_head(File& input, InputHead& head);

}  // namespace rpkt

#endif  // RPKT_FORMATS_INPUT_HEAD_H_
