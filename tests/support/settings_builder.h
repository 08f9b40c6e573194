// Engine settings for tests and benchmarks, built from named parts.
//
// A SideFormat is one end of the stream: sample coding, channel count, rate
// code and sign. It defaults to signed 16-bit mono at 44.1 kHz, low byte first,
// and each with_* call returns a changed copy, so a variant of a named side
// reads as a phrase: kMono16.with_rate(48000).with_sign(rpkt::kUnsigned).
// SideFormat is also an aggregate, so a table row may list the four values in
// that order.
//
// SettingsBuilder puts two sides and a volume into a ConvSettings record:
//   SettingsBuilder().in(kMono16).out(kStereo8).volume(128).build()
#ifndef RPKT_TESTS_SUPPORT_SETTINGS_BUILDER_H_
#define RPKT_TESTS_SUPPORT_SETTINGS_BUILDER_H_

#include <cstdint>
#include <ostream>

#include "common/settings.h"

namespace rpkt_test {

struct SideFormat {
  rpkt::SampleCoding coding = rpkt::kCoding16Low;
  int channels = 1;
  rpkt::RateCode rate = 44100;
  rpkt::SignMode sign = rpkt::kSigned;

  constexpr SideFormat with_coding(rpkt::SampleCoding value) const {
    SideFormat s = *this;
    s.coding = value;
    return s;
  }
  constexpr SideFormat with_channels(int value) const {
    SideFormat s = *this;
    s.channels = value;
    return s;
  }
  constexpr SideFormat with_rate(rpkt::RateCode value) const {
    SideFormat s = *this;
    s.rate = value;
    return s;
  }
  constexpr SideFormat with_sign(rpkt::SignMode value) const {
    SideFormat s = *this;
    s.sign = value;
    return s;
  }
};

inline bool operator==(const SideFormat& a, const SideFormat& b) {
  return a.coding == b.coding && a.channels == b.channels && a.rate == b.rate &&
         a.sign == b.sign;
}
inline bool operator!=(const SideFormat& a, const SideFormat& b) {
  return !(a == b);
}

inline std::ostream& operator<<(std::ostream& os, const SideFormat& s) {
  return os << "coding " << s.coding << " channels " << s.channels << " rate "
            << s.rate << " sign " << s.sign;
}

// One side of a settings record, as the resolution left it.
inline SideFormat side_of(const rpkt::ConvSettings& s, rpkt::StreamSide side) {
  return {s.coding[side], s.channels[side], s.rate[side], s.sign[side]};
}

class SettingsBuilder {
 public:
  SettingsBuilder& in(const SideFormat& side) {
    in_ = side;
    return *this;
  }
  SettingsBuilder& out(const SideFormat& side) {
    out_ = side;
    return *this;
  }
  SettingsBuilder& volume(int16_t value) {
    volume_ = value;
    return *this;
  }

  rpkt::ConvSettings build() const {
    rpkt::ConvSettings s;
    put(s, rpkt::kInputSide, in_);
    put(s, rpkt::kOutputSide, out_);
    s.volume = volume_;
    return s;
  }

 private:
  static void put(rpkt::ConvSettings& s, rpkt::StreamSide side,
                  const SideFormat& from) {
    s.coding[side] = from.coding;
    s.channels[side] = from.channels;
    s.rate[side] = from.rate;
    s.sign[side] = from.sign;
  }

  SideFormat in_;
  SideFormat out_;
  int16_t volume_ = rpkt::kUnityVolume;
};

}  // namespace rpkt_test

#endif  // RPKT_TESTS_SUPPORT_SETTINGS_BUILDER_H_
