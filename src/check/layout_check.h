// Whether a headerless input's bytes fit the layout its name gives: the
// check that finds the misnamed files of a collection, at the speed of a
// conversion.
//
// A LayoutCheck is told the claimed layout (8-bit, or 16-bit in either
// byte order; signed or offset binary; mono or stereo; the rate), fed the
// input's bytes from the first in pieces of any size, and asked once, at
// the end, for its report: the findings, each with its kind, its measure
// and the layout that fits better, and the layout that fits best of all,
// the claimed one with every finding's change. One pass, integer sums of
// neighbouring differences and levels for each sample (check/layout_sums.h),
// and rules that compare them with the thresholds of
// check/layout_thresholds.h (check/layout_rules.h). The same bytes give the
// same report however they are split into pieces. Ordinary recordings in
// their right layout give no finding; a file with one still reads as its
// name says.
#ifndef RPKT_CHECK_LAYOUT_CHECK_H_
#define RPKT_CHECK_LAYOUT_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "check/layout_sums.h"
#include "check/signature_scan.h"
#include "common/settings.h"

namespace rpkt {

// A headerless layout: what an extension and the options give.
struct RawLayout {
  SampleCoding coding = kCoding16High;  // kCoding8Bit, kCoding16Low, 16High
  SignMode sign = kSigned;              // kSigned or kUnsigned
  int channels = 1;                     // 1 or 2
  RateCode rate = 44100;                // carried, never judged
};

inline bool operator==(const RawLayout& a, const RawLayout& b) {
  return a.coding == b.coding && a.sign == b.sign && a.channels == b.channels &&
         a.rate == b.rate;
}

// What a finding says, and its measure: ratios and shares are in
// thousandths.
enum class FindingKind : int {
  // The other byte order is far smoother. Measure: the claimed order's
  // sum of neighbouring differences over the other order's.
  kByteOrder,
  // The samples sit around half scale: the other sign fits. Measure: the
  // mean distance from zero as the claimed sign reads it, over full scale.
  kSign,
  // A 16-bit input whose two bytes move as two 8-bit streams of the same
  // kind, or an 8-bit one whose even and odd bytes are a 16-bit sample's
  // high and low byte. Measure: the rougher byte stream's differences
  // over the smoother's.
  kWidth,
  // Stereo whose channels are neighbouring samples of one signal, or mono
  // whose even and odd samples are two signals. Measure: how stereo the
  // samples look (check/layout_rules.h): below 1000 a mono signal, above
  // a stereo one.
  kChannels,
  // Stereo whose two channels are equal: a mono take stored twice; the
  // layout is right. Measure: the share of frames, silent ones left out,
  // whose channels are equal.
  kDualMono,
  // A WAV, FLAC or AIFF header inside the input. Measure: its byte offset.
  kSignature,
  // No sample is off zero by more than a few steps. Measure: the largest
  // distance from zero, in steps of the sample's width.
  kSilence,
  // Measure: the share of samples at full scale.
  kClipping,
};

struct LayoutFinding {
  FindingKind kind;
  uint64_t measure;
  // The claimed layout with this finding's change alone; the claimed one
  // itself where the finding changes no layout (dual mono, signature,
  // silence, clipping).
  RawLayout better;
  // For kSignature, the container found: kFormatWAV, kFormatFLAC or
  // kFormatAIFF; kNoFormat for every other kind.
  FormatCode container = kNoFormat;
};

struct LayoutReport {
  std::vector<LayoutFinding> findings;  // in the order of FindingKind
  RawLayout fitted;                     // the claimed layout, every change made
};

// A fixed ASCII name for each kind ("byte_order", "sign", "width",
// "channels", "dual_mono", "signature", "silence", "clipping"), for
// machine-read output; the texts people read belong to the text table.
const char* finding_key(FindingKind kind);

class LayoutCheck {
 public:
  explicit LayoutCheck(const RawLayout& claimed);

  // The input's next `size` bytes.
  void feed(const uint8_t* bytes, size_t size);

  // The report on every byte fed; call once, after the last piece. With
  // `sums`, the sums the rules read are copied there.
  LayoutReport finish(LayoutSums* sums = nullptr);

 private:
  // Adds `pairs` pairs at `first`, the pair before them just before it,
  // and keeps the last of them in the block.
  void add_pairs(const uint8_t* first, size_t pairs);
  // Adds the block's whole pairs, the first pair of all standing in for
  // the one before it.
  void add_block(size_t bytes);
  // Appends to the block, adding it whenever it is full.
  void copy_into_block(const uint8_t* bytes, size_t size);

  RawLayout claimed_;
  size_t pair_bytes_;  // two samples: 2 or 4 bytes
  LayoutSums sums_;
  SignatureScan scan_;
  // The pair before the block, then the block: the pairs that lie across
  // two pieces.
  std::vector<uint8_t> block_;
  size_t filled_ = 0;
  bool started_ = false;
};

}  // namespace rpkt

#endif  // RPKT_CHECK_LAYOUT_CHECK_H_
