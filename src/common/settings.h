// The run's format and the small integer codes it is made of.
//
// ConvSettings holds what a run converts from and to: both sides' coding,
// channels, rate and sign, the valid bits the report shows, the volume,
// whether a change of rate is band-limited ('q'), a WAV output's header
// layout and a FLAC output's compression level. The option reader and the
// format resolution fill it; from then on it is read only, by the plan, the
// engine and the WAV header builder. Per-side values are two-element arrays
// indexed by StreamSide, because options address a side by the number of
// file names seen so far. The run's files and buffers are kept apart from it
// (driver/run_resources.h), as is what is left to read of the input (the
// chunk loop's file host).
#ifndef RPKT_COMMON_SETTINGS_H_
#define RPKT_COMMON_SETTINGS_H_

#include <cstdint>

namespace rpkt {

// 0 is the input side, 1 the output side.
enum StreamSide : int { kInputSide = 0, kOutputSide = 1 };

// How one sample is laid out in bytes. 0 means not yet set. The codings
// from kCoding24Low on are read from WAV and FLAC inputs; WAV outputs are
// also written in kCoding24Low, kCoding32Low, kCodingFloat32 and
// kCodingFloat64, and FLAC outputs in the two integer ones.
enum SampleCoding : int {
  kCodingUnset = 0,
  kCoding8Bit = 1,          // one byte
  kCoding16Low = 2,         // two bytes, low byte first
  kCoding16High = 3,        // two bytes, high byte first
  kCoding24Low = 4,         // three bytes, low byte first
  kCoding32Low = 5,         // four bytes, low byte first
  kCodingFloat32 = 6,       // an IEEE single, four bytes, low byte first
  kCoding24High = 7,        // three bytes, high byte first
  kCoding32High = 8,        // four bytes, high byte first
  kCodingFloat32High = 9,   // an IEEE single, high byte first
  kCodingFloat64 = 10,      // an IEEE double, eight bytes, low byte first
  kCodingFloat64High = 11,  // an IEEE double, high byte first
  kCodingMuLaw = 12,        // one G.711 mu-law byte
  kCodingALaw = 13,         // one G.711 A-law byte
};

// Bytes that one sample of `coding` takes.
constexpr int32_t sample_bytes(SampleCoding coding) {
  switch (coding) {
    case kCoding8Bit:
    case kCodingMuLaw:
    case kCodingALaw: return 1;
    case kCoding24Low:
    case kCoding24High: return 3;
    case kCoding32Low:
    case kCodingFloat32:
    case kCoding32High:
    case kCodingFloat32High: return 4;
    case kCodingFloat64:
    case kCodingFloat64High: return 8;
    default: return 2;
  }
}

// The most channels a frame holds.
constexpr int kMaxChannels = 8;

// The samples of one frame for a side's `channels` (1 to kMaxChannels; 0,
// not yet set, counts as one).
constexpr int32_t channel_count(int channels) {
  return channels > 1 ? channels : 1;
}

// Bytes of one frame: a sample of `coding` for each of `channels`.
constexpr int32_t frame_bytes(SampleCoding coding, int channels) {
  return sample_bytes(coding) * channel_count(channels);
}

// The speakers a frame's channels feed, in WAV's bits (front left 0x1,
// front right 0x2, front centre 0x4, LFE 0x8, ...), in the frame's order:
// the mask a FLAC stream of `channels` is decoded with when it names none.
// One channel is front centre, two front left and right; 3 adds the
// centre, 4 is quad, 5 front and sides, 6 is 5.1 with side surrounds, 7
// 6.1 and 8 7.1.
constexpr uint32_t default_channel_mask(int channels) {
  switch (channels) {
    case 3: return 0x7;
    case 4: return 0x33;
    case 5: return 0x607;
    case 6: return 0x60F;
    case 7: return 0x70F;
    case 8: return 0x63F;
    case 2: return 0x3;
    default: return 0x4;
  }
}

// The largest input frame: kMaxChannels samples of eight bytes.
constexpr int32_t kMaxFrameBytes = kMaxChannels * 8;

// True for the codings that are decoded to 16-bit working values before
// the converters of an 8- or 16-bit output see them: those wider than 16
// bits, and G.711.
inline bool is_wide(SampleCoding coding) { return coding >= kCoding24Low; }

// True for the codings of more than one byte stored high byte first.
constexpr bool high_byte_first(SampleCoding coding) {
  return coding == kCoding16High || coding == kCoding24High ||
         coding == kCoding32High || coding == kCodingFloat32High ||
         coding == kCodingFloat64High;
}

constexpr bool is_float(SampleCoding coding) {
  return coding == kCodingFloat32 || coding == kCodingFloat32High ||
         coding == kCodingFloat64 || coding == kCodingFloat64High;
}

enum SignMode : int {
  kSignUnset = 0,
  kUnsigned = 1,  // offset binary: value plus half the range
  kSigned = 2,    // two's complement
};

// A sample rate in Hz, from kMinRate to kMaxRate; 0 means not yet set.
// Every side reads these two: an input's header, 'r', and the outputs.
// 1 kHz leaves room below the 4 to 8 kHz of old speech and game sounds.
using RateCode = int32_t;
constexpr RateCode kMinRate = 1000;
constexpr RateCode kMaxRate = 384000;

// What a file name's extension selects: 0..11 the fixed family, 16 ".PC8",
// 17 ".PHL", 18 ".P16", 32 ".WAV", 33 ".FLA" (FLAC), 34 ".AIF" (AIFF and
// AIFF-C), 40 to 51 the containers read through libsndfile (W64, VOC, AU,
// CAF, 8SVX, IRCAM, NIST, AVR, PAF, WVE, Ogg, MP3), -1 none.
using FormatCode = int;
constexpr FormatCode kNoFormat = -1;
constexpr FormatCode kFormatPC8 = 16;
constexpr FormatCode kFormatPHL = 17;
constexpr FormatCode kFormatP16 = 18;
constexpr FormatCode kFormatWAV = 32;
constexpr FormatCode kFormatFLAC = 33;
constexpr FormatCode kFormatAIFF = 34;
constexpr FormatCode kFormatW64 = 40;
constexpr FormatCode kFormatVOC = 41;
constexpr FormatCode kFormatAU = 42;
constexpr FormatCode kFormatCAF = 43;
constexpr FormatCode kFormatSVX = 44;
constexpr FormatCode kFormatIRCAM = 45;
constexpr FormatCode kFormatNIST = 46;
constexpr FormatCode kFormatAVR = 47;
constexpr FormatCode kFormatPAF = 48;
constexpr FormatCode kFormatWVE = 49;
constexpr FormatCode kFormatOgg = 50;
constexpr FormatCode kFormatMP3 = 51;

inline bool is_fixed_family(FormatCode code) { return code >= 0 && code <= 11; }
inline bool is_open_format(FormatCode code) {
  return code == kFormatPC8 || code == kFormatPHL || code == kFormatP16;
}

// An input whose sample bytes run to the end of its file.
constexpr uint64_t kToEndOfFile = UINT64_MAX;

// A size that is not known before the end: the input is not a regular file.
constexpr uint64_t kSizeUnknown = UINT64_MAX;

// The sample bytes a container input's header gives: `bytes`, or
// kToEndOfFile where it leaves them open, and whether they are a real size,
// a promise that the input holds that many, rather than one of the sizes
// that writers to a stream leave, which only bound the reads.
struct DataLength {
  uint64_t bytes = kToEndOfFile;
  bool real = false;
};

// The header a WAV output is given (formats/wav/wav_header.h): RIFF's, or
// RF64's when the output's length, known before converting, is past what
// RIFF's 32-bit sizes hold.
enum class WavLayout : int { kRiff, kRf64 };

// Volume in 256ths of the level; 256 leaves the level unchanged.
constexpr int16_t kUnityVolume = 256;

// A FLAC output's encoder settings: libFLAC's compression preset 0 to 8,
// or rpkt's own settings (formats/flac/flac_writer.h).
constexpr int kFlacOwnSettings = -1;
constexpr int kFlacMaxLevel = 8;

struct ConvSettings {
  SampleCoding coding[2] = {kCodingUnset, kCodingUnset};
  int channels[2] = {0, 0};  // 1 to kMaxChannels, 0 not yet set
  // The speakers of a side of more than two channels (default_channel_mask
  // gives WAV's bits): a WAV input's own, a FLAC input's comment, 0 for an
  // AIFF one (no positions); an output's is its input's. Sides of one or
  // two channels are always front centre, and front left and right.
  uint32_t channel_mask[2] = {0, 0};
  RateCode rate[2] = {0, 0};
  SignMode sign[2] = {kSignUnset, kSignUnset};
  // The bits of each sample that hold the signal, as the report shows them:
  // 12 for 12-bit samples in 16-bit containers. 0: every bit of the coding.
  int valid_bits[2] = {0, 0};
  // 'b': the width in bits (8, 16, 24 or 32) a side's option names; 0 for
  // none. Only outputs that describe themselves (WAV, FLAC) take it.
  int width[2] = {0, 0};
  int16_t volume = kUnityVolume;
  // 'q': rates that differ are converted through the band-limited stage
  // (engine/band_limited.h) rather than the engine's rate step.
  bool band_limited = false;
  // A WAV output's layout, chosen by its resolution and kept to the end.
  WavLayout wav_layout = WavLayout::kRiff;
  // "--compression=N": a FLAC output's libFLAC preset; other outputs
  // ignore it.
  int flac_level = kFlacOwnSettings;
};

}  // namespace rpkt

#endif  // RPKT_COMMON_SETTINGS_H_
