// The thresholds of the layout check's rules (check/layout_rules.h), each
// with the reason for its value. Ratios and shares are in thousandths, as
// the findings' measures are; levels are in steps of the sample's width.
// Each value sits between what ordinary recordings in their right layout
// give and what the same recordings in the wrong layout give, as measured
// on the corpus of bench/layout_corpus (bench/README.md).
#ifndef RPKT_CHECK_LAYOUT_THRESHOLDS_H_
#define RPKT_CHECK_LAYOUT_THRESHOLDS_H_

#include <cstdint>

namespace rpkt {

struct LayoutThresholds {
  // Fewer samples give no finding on the layout: sums over fewer
  // neighbours swing too far to tell a layout from the music in it.
  uint64_t min_samples;
  // Byte order: read in the wrong order, a recording's low byte becomes
  // the high one and the samples noise, tens of times rougher than in the
  // right order; noise itself is about as rough either way (1000).
  uint64_t byte_order_ratio;
  // Sign: a signed recording's mean distance from zero stays well under a
  // quarter of full scale; read with the wrong sign it is full scale less
  // that. Twice as far from zero as the other reading: two thirds.
  uint64_t sign_share;
  // 16-bit claimed, 8-bit found: the high bytes of real 16-bit samples
  // move smoothly and the low bytes, below the signal's steps, are close
  // to noise (a mean step of 64), many times rougher than the high ones
  // and than 8-bit samples ever are (a mean step of 2 to 8 in recordings);
  // two 8-bit samples make two bytes of the same kind. At most this ratio
  // of the rougher byte stream to the smoother ...
  uint64_t width_to_8_ratio;
  // ... and a mean step of the rougher at most this: loud wide stereo,
  // whose high bytes alternate between channels, comes near the ratio but
  // never down to this step.
  uint64_t width_to_8_step;
  // 8-bit claimed, 16-bit found: at least this ratio of the rougher of the
  // even and odd bytes to the smoother (8-bit channels of unequal level
  // reach 3, with steps below 10) ...
  uint64_t width_to_16_ratio;
  // ... and a mean step of the rougher at least this, as low bytes have.
  uint64_t width_to_16_step;
  // Channels: at or below this, the samples are one signal (the pairs'
  // differences equal, and smaller than those two samples apart, about
  // half of them for music); a stereo claim of them is wrong.
  uint64_t mono_below;
  // At or above this, two signals (pairs that differ from their
  // neighbours unlike within, or differ more than the signal moves); a
  // mono claim of them is wrong. Between the two, noise-like sound that
  // tells neither.
  uint64_t stereo_above;
  // Dual mono: every frame's channels equal but a few (a stray sample
  // edited in one channel).
  uint64_t dual_mono_share;
  // Silence: at most this far from zero, 16-bit: below -78 dB of full
  // scale, under any dither.
  uint32_t silence_peak_16;
  // 8-bit: no step off zero.
  uint32_t silence_peak_8;
  // Clipping: a recording with one sample in fifty at full scale (or a
  // step below) is clipped past what mastering leaves; uniform noise at
  // full scale puts 1.2% of 8-bit samples there (3 values of 256).
  uint64_t clipping_share;
};

constexpr LayoutThresholds kLayoutThresholds = {
    /*min_samples=*/4096,
    /*byte_order_ratio=*/2000,
    /*sign_share=*/667,
    /*width_to_8_ratio=*/4000,
    /*width_to_8_step=*/10,
    /*width_to_16_ratio=*/2000,
    /*width_to_16_step=*/14,
    /*mono_below=*/850,
    /*stereo_above=*/1250,
    /*dual_mono_share=*/999,
    /*silence_peak_16=*/4,
    /*silence_peak_8=*/0,
    /*clipping_share=*/20,
};

}  // namespace rpkt

#endif  // RPKT_CHECK_LAYOUT_THRESHOLDS_H_
