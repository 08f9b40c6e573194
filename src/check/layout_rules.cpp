/*
 * Turns the sums of a headerless input into a report: the findings, and the layout that fits.
 * judge_layout runs the rules in turn over one shared Judged, where later rules read what earlier
 * ones left: the byte order rule picks the reading to use, and the sign rule's answer tells
 * silence and clipping which sums to take. Silence or a width finding cuts the chain short, and
 * the findings are sorted by kind at the end.
 */
#include "check/layout_rules.h"

#include <algorithm>

#include "check/layout_thresholds.h"

namespace rpkt {
namespace {

constexpr const LayoutThresholds& kT = kLayoutThresholds;

// `claimed` and `sums` are references and must outlive this; `fit` is null until judge_byte_order
// has run.
struct Judged {
  const RawLayout& claimed;
  const LayoutSums& sums;
  bool wide;               // 16-bit claimed
  uint64_t samples;        // 2 a pair
  uint32_t full;           // full scale: 32768 or 128
  const ReadingSums* fit;  // the reading in the order that fits
  LayoutReport report;
};

void add(Judged& j, FindingKind kind, uint64_t measure, RawLayout better,
         FormatCode container = kNoFormat) {
  j.report.findings.push_back({kind, measure, better, container});
}

// The sum of differences within a channel.
uint64_t roughness(const ReadingSums& r, int channels) {
  return channels == 2 ? r.apart_even + r.apart_odd : r.within + r.across;
}

// Has to run first, as it sets `fit` for the rules after it.
void judge_byte_order(Judged& j) {
  j.fit = &j.sums.as_claimed;
  if (!j.wide) return;
  const uint64_t claimed = roughness(j.sums.as_claimed, j.claimed.channels);
  const uint64_t other = roughness(j.sums.swapped, j.claimed.channels);
  // A constant input has no differences in either order; the 0 keeps a zero denominator from
  // making that a finding. Sums of 6000 claimed and 2000 swapped give 3000.
  const uint64_t ratio = claimed == 0 ? 0 : thousandths(claimed, other);
  if (ratio < kT.byte_order_ratio) return;
  RawLayout better = j.claimed;
  better.coding =
      j.claimed.coding == kCoding16High ? kCoding16Low : kCoding16High;
  add(j, FindingKind::kByteOrder, ratio, better);
  j.report.fitted.coding = better.coding;
  j.fit = &j.sums.swapped;
}

// True when the other sign fits.
bool judge_sign(Judged& j) {
  // The mean distance over full scale: in 16 bits, a mean of 24576 gives 750. Quiet samples read
  // with the wrong sign lie near full scale.
  const uint64_t share =
      thousandths(j.fit->distance, j.samples * static_cast<uint64_t>(j.full));
  if (share < kT.sign_share) return false;
  RawLayout better = j.claimed;
  better.sign = j.claimed.sign == kSigned ? kUnsigned : kSigned;
  add(j, FindingKind::kSign, share, better);
  j.report.fitted.sign = better.sign;
  return true;
}

bool judge_silence(Judged& j, bool flipped) {
  // Flipping the sign bit turns a distance d into full - d, so the smallest becomes the largest: a
  // least of 32760 gives a peak of 8. The min stops a wrap while `least` holds its starting value.
  const uint32_t peak =
      flipped ? j.full - std::min(j.fit->least, j.full) : j.fit->peak;
  if (peak > (j.wide ? kT.silence_peak_16 : kT.silence_peak_8)) return false;
  add(j, FindingKind::kSilence, peak, j.claimed);
  return true;
}

// The 16-bit high and low byte streams of a 16-bit claim, or the even and
// odd bytes of an 8-bit one, and the differences each stream holds.
bool judge_width(Judged& j) {
  const uint64_t a = j.wide ? j.sums.high_bytes : j.fit->apart_even;
  const uint64_t b = j.wide ? j.sums.low_bytes : j.fit->apart_odd;
  // The number of differences in one stream, so that the step limits below bound a mean without a
  // division.
  const uint64_t steps = j.wide ? j.samples : j.sums.pairs;
  const uint64_t rougher = std::max(a, b), smoother = std::min(a, b);
  if (rougher == 0) return false;
  const uint64_t ratio = thousandths(rougher, smoother);
  RawLayout better = j.claimed;
  if (j.wide) {
    if (ratio > kT.width_to_8_ratio || rougher > kT.width_to_8_step * steps)
      return false;
    better.coding = kCoding8Bit;
  } else {
    // A high byte moves slowly while a low byte jumps about. Even bytes at 200 and odd ones at
    // 8000 give a ratio of 40000, with the high byte first.
    if (ratio < kT.width_to_16_ratio || rougher < kT.width_to_16_step * steps)
      return false;
    // The smoother stream is the high byte.
    better.coding = a <= b ? kCoding16High : kCoding16Low;
  }
  add(j, FindingKind::kWidth, ratio, better);
  j.report.fitted.coding = better.coding;
  return true;
}

// How stereo the samples look, in thousandths (check/layout_rules.h).
uint64_t stereo_measure(const ReadingSums& r) {
  const uint64_t m = std::max(r.within, r.across);
  const uint64_t n = std::min(r.within, r.across);
  const uint64_t apart = r.apart_even + r.apart_odd;  // twice the mean's sum
  // 0 means no answer; judge_channels leaves on it before its mono test, which 0 would pass.
  if (m == 0 || apart == 0) return 0;
  // With `within` and `across` at 100 and `apart` at 400, spread is 500, alike 1000 and the result
  // 500.
  const uint64_t spread = thousandths(2 * m, apart);
  const uint64_t alike = thousandths(n, m);
  if (alike == 0) return UINT64_MAX;
  return spread >= UINT64_MAX / 1000 ? UINT64_MAX : spread * 1000 / alike;
}

void judge_channels(Judged& j) {
  const uint64_t stereo = stereo_measure(*j.fit);
  if (stereo == 0) return;
  RawLayout better = j.claimed;
  if (j.claimed.channels == 2 && stereo <= kT.mono_below) {
    better.channels = 1;
  } else if (j.claimed.channels == 1 && stereo >= kT.stereo_above) {
    better.channels = 2;
  } else {
    return;
  }
  add(j, FindingKind::kChannels, stereo, better);
  j.report.fitted.channels = better.channels;
}

void judge_dual_mono(Judged& j) {
  if (j.claimed.channels != 2) return;
  const uint64_t sounding = j.sums.pairs - j.sums.zero_pairs;
  // Zero pairs are among the equal ones, so this cannot wrap. Of 1000 pairs, 400 zero and 700
  // equal, the share is 300 of 600, or 500.
  const uint64_t equal = j.sums.equal_pairs - j.sums.zero_pairs;
  if (sounding == 0) return;
  const uint64_t share = thousandths(equal, sounding);
  if (share >= kT.dual_mono_share)
    add(j, FindingKind::kDualMono, share, j.claimed);
}

void judge_clipping(Judged& j, bool flipped) {
  // Distances of 0 and 1 become full scale and one step below once the sign is flipped.
  const uint64_t at_full = flipped ? j.fit->middle : j.fit->full_scale;
  const uint64_t share = thousandths(at_full, j.samples);
  if (share >= kT.clipping_share)
    add(j, FindingKind::kClipping, share, j.claimed);
}

// A width finding: the 16-bit readings of 8-bit samples say nothing of
// their byte order, and the sign of 16-bit samples read as 8-bit is half
// read from low bytes.
void drop_readings_of_the_other_width(Judged& j) {
  const FindingKind dropped =
      j.wide ? FindingKind::kByteOrder : FindingKind::kSign;
  auto& f = j.report.findings;
  f.erase(
      std::remove_if(f.begin(), f.end(),
                     [&](const LayoutFinding& x) { return x.kind == dropped; }),
      f.end());
  // The coding needs no such reset, since judge_width has already overwritten it.
  if (!j.wide) j.report.fitted.sign = j.claimed.sign;
}

}  // namespace

uint64_t thousandths(uint64_t numerator, uint64_t denominator) {
  // Halving both keeps the ratio while making room for the factor of 1000. A small denominator can
  // reach 0 here, so the zero test comes after.
  while (numerator > UINT64_MAX / 1000) {
    numerator >>= 1;
    denominator >>= 1;
  }
  if (denominator == 0) return UINT64_MAX;
  return numerator * 1000 / denominator;
}

LayoutReport judge_layout(const RawLayout& claimed, const LayoutSums& sums,
                          FormatCode container, uint64_t offset) {
  const bool wide = claimed.coding != kCoding8Bit;
  Judged j{claimed, sums, wide, 2 * sums.pairs, wide ? 32768u : 128u,
           nullptr, {}};
  j.report.fitted = claimed;
  if (j.samples >= kT.min_samples) {
    judge_byte_order(j);
    const bool flipped = judge_sign(j);
    const bool silent = judge_silence(j, flipped);
    // A silent input never reaches judge_width, so the other branch runs only after a width
    // finding.
    if (!silent && !judge_width(j)) {
      judge_channels(j);
      judge_dual_mono(j);
      judge_clipping(j, flipped);
    } else if (!silent) {
      drop_readings_of_the_other_width(j);
    }
  }
  if (container != kNoFormat)
    add(j, FindingKind::kSignature, offset, claimed, container);
  std::stable_sort(j.report.findings.begin(), j.report.findings.end(),
                   [](const LayoutFinding& a, const LayoutFinding& b) {
                     return a.kind < b.kind;
                   });
  return j.report;
}

}  // namespace rpkt
