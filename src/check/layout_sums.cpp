#include "check/layout_sums.h"

#include <algorithm>

namespace rpkt {
namespace {

// |a - b| wrapped to 8 or 16 bits: the difference whatever the sign.
inline uint32_t wrapped8(uint32_t a, uint32_t b) {
  const int32_t d = static_cast<int8_t>(static_cast<uint8_t>(a - b));
  return static_cast<uint32_t>(d < 0 ? -d : d);
}

inline uint32_t wrapped16(uint32_t a, uint32_t b) {
  const int32_t d = static_cast<int16_t>(static_cast<uint16_t>(a - b));
  return static_cast<uint32_t>(d < 0 ? -d : d);
}

inline uint32_t distance8(uint32_t x) {
  const int32_t v = static_cast<int8_t>(static_cast<uint8_t>(x));
  return static_cast<uint32_t>(v < 0 ? -v : v);
}

inline uint32_t distance16(uint32_t x) {
  const int32_t v = static_cast<int16_t>(static_cast<uint16_t>(x));
  return static_cast<uint32_t>(v < 0 ? -v : v);
}

// The sums of one call, kept apart from the totals so that they can stay
// in registers.
struct Partial {
  uint64_t within = 0, across = 0, apart_even = 0, apart_odd = 0;
  uint64_t distance = 0;
  uint32_t peak = 0, least = UINT32_MAX;
  uint64_t full_scale = 0, middle = 0;
};

void fold(const Partial& p, ReadingSums& r) {
  r.within += p.within;
  r.across += p.across;
  r.apart_even += p.apart_even;
  r.apart_odd += p.apart_odd;
  r.distance += p.distance;
  r.peak = std::max(r.peak, p.peak);
  r.least = std::min(r.least, p.least);
  r.full_scale += p.full_scale;
  r.middle += p.middle;
}

}  // namespace

void add_8bit_pairs(const uint8_t* bytes, size_t pairs, LayoutSums& sums) {
  Partial s;
  uint64_t equal = 0, zero = 0;
  for (size_t p = 0; p < pairs; ++p) {
    const uint8_t* at = bytes + 2 * p;
    const uint32_t e = at[0], o = at[1], e0 = at[-2], o0 = at[-1];
    s.within += wrapped8(o, e);
    s.across += wrapped8(e, o0);
    s.apart_even += wrapped8(e, e0);
    s.apart_odd += wrapped8(o, o0);
    const uint32_t de = distance8(e), dd = distance8(o);
    s.distance += de + dd;
    s.peak = std::max(s.peak, std::max(de, dd));
    s.least = std::min(s.least, std::min(de, dd));
    s.full_scale += (e == 0x7F || e == 0x80) + (o == 0x7F || o == 0x80);
    s.middle += (e == 0x00 || e == 0xFF) + (o == 0x00 || o == 0xFF);
    equal += e == o;
    zero += (e | o) == 0;
  }
  fold(s, sums.as_claimed);
  sums.pairs += pairs;
  sums.equal_pairs += equal;
  sums.zero_pairs += zero;
}

void add_16bit_pairs(const uint8_t* bytes, size_t pairs, bool high_first,
                     LayoutSums& sums) {
  const int hi = high_first ? 0 : 1, lo = 1 - hi;
  Partial c, w;
  uint64_t equal = 0, zero = 0, high = 0, low = 0;
  for (size_t p = 0; p < pairs; ++p) {
    const uint8_t* at = bytes + 4 * p;
    // Each sample's high and low byte as the claimed order has them.
    const uint32_t eh = at[hi], el = at[lo], oh = at[2 + hi], ol = at[2 + lo];
    const uint32_t ph = at[-2 + hi], pl = at[-2 + lo];
    const uint32_t qh = at[-4 + hi], ql = at[-4 + lo];
    const uint32_t e = eh << 8 | el, o = oh << 8 | ol;
    const uint32_t e0 = qh << 8 | ql, o0 = ph << 8 | pl;
    const uint32_t se = el << 8 | eh, so = ol << 8 | oh;
    const uint32_t se0 = ql << 8 | qh, so0 = pl << 8 | ph;
    c.within += wrapped16(o, e);
    c.across += wrapped16(e, o0);
    c.apart_even += wrapped16(e, e0);
    c.apart_odd += wrapped16(o, o0);
    w.within += wrapped16(so, se);
    w.across += wrapped16(se, so0);
    w.apart_even += wrapped16(se, se0);
    w.apart_odd += wrapped16(so, so0);
    const uint32_t de = distance16(e), dd = distance16(o);
    const uint32_t sde = distance16(se), sdd = distance16(so);
    c.distance += de + dd;
    w.distance += sde + sdd;
    c.peak = std::max(c.peak, std::max(de, dd));
    c.least = std::min(c.least, std::min(de, dd));
    w.peak = std::max(w.peak, std::max(sde, sdd));
    w.least = std::min(w.least, std::min(sde, sdd));
    c.full_scale += (e == 0x7FFF || e == 0x8000) + (o == 0x7FFF || o == 0x8000);
    c.middle += (e == 0x0000 || e == 0xFFFF) + (o == 0x0000 || o == 0xFFFF);
    w.full_scale +=
        (se == 0x7FFF || se == 0x8000) + (so == 0x7FFF || so == 0x8000);
    w.middle += (se == 0x0000 || se == 0xFFFF) + (so == 0x0000 || so == 0xFFFF);
    high += wrapped8(eh, ph) + wrapped8(oh, eh);
    low += wrapped8(el, pl) + wrapped8(ol, el);
    equal += e == o;
    zero += (e | o) == 0;
  }
  fold(c, sums.as_claimed);
  fold(w, sums.swapped);
  sums.pairs += pairs;
  sums.equal_pairs += equal;
  sums.zero_pairs += zero;
  sums.high_bytes += high;
  sums.low_bytes += low;
}

}  // namespace rpkt
