// The layout check on worker threads against the plain one, on arbitrary
// bytes in arbitrary pieces, with slots of a few bytes.
//
// Layout of an input: the bytes checked in the caller's thread (one byte,
// times 4), the slot size (one byte, times 4, rounded up to whole pairs),
// the number of workers (0 to 3), the number of piece sizes (up to 7) and
// the sizes (one byte each, taken as 1 to 256), and then the input's bytes.
//
// For each claimed layout (8-bit or 16-bit in either byte order, mono or
// stereo, a sign from the first byte), the threaded check fed the bytes in
// those pieces in turn must give the plain check's report and sums on the
// bytes fed whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "check.h"
#include "check/layout_check.h"
#include "check/threaded_check.h"
#include "engine_input.h"

namespace {

using rpkt::LayoutReport;
using rpkt::LayoutSums;
using rpkt::ReadingSums;

bool same(const ReadingSums& a, const ReadingSums& b) {
  return a.within == b.within && a.across == b.across &&
         a.apart_even == b.apart_even && a.apart_odd == b.apart_odd &&
         a.distance == b.distance && a.peak == b.peak && a.least == b.least &&
         a.full_scale == b.full_scale && a.middle == b.middle;
}

bool same(const LayoutSums& a, const LayoutSums& b) {
  return a.pairs == b.pairs && a.equal_pairs == b.equal_pairs &&
         a.zero_pairs == b.zero_pairs && same(a.as_claimed, b.as_claimed) &&
         same(a.swapped, b.swapped) && a.high_bytes == b.high_bytes &&
         a.low_bytes == b.low_bytes;
}

bool same(const LayoutReport& a, const LayoutReport& b) {
  if (!(a.fitted == b.fitted) || a.findings.size() != b.findings.size())
    return false;
  for (size_t i = 0; i < a.findings.size(); ++i) {
    const rpkt::LayoutFinding &x = a.findings[i], &y = b.findings[i];
    if (x.kind != y.kind || x.measure != y.measure || !(x.better == y.better) ||
        x.container != y.container)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_input::Reader in{data, size};
  rpkt::CheckThreading threading;
  threading.in_caller_bytes = size_t{4} * in.byte();
  threading.slot_bytes = size_t{4} * in.byte();
  threading.workers = in.byte() % 4;
  std::vector<size_t> pieces(in.byte() % 8);
  for (size_t& piece : pieces) piece = size_t{1} + in.byte();
  if (pieces.empty()) pieces.push_back(size);
  const uint8_t* bytes = data + std::min(in.at, size);
  const size_t count = size - std::min(in.at, size);

  const rpkt::SampleCoding codings[] = {rpkt::kCoding8Bit, rpkt::kCoding16Low,
                                        rpkt::kCoding16High};
  const rpkt::SignMode sign =
      count > 0 && bytes[0] & 1 ? rpkt::kUnsigned : rpkt::kSigned;
  for (rpkt::SampleCoding coding : codings) {
    for (int channels : {1, 2}) {
      const rpkt::RawLayout claimed{coding, sign, channels, 44100};
      rpkt::LayoutCheck plain(claimed);
      plain.feed(bytes, count);
      LayoutSums plain_sums;
      const LayoutReport expected = plain.finish(&plain_sums);
      rpkt::ThreadedLayoutCheck threaded(claimed, threading);
      for (size_t at = 0, i = 0; at < count; ++i) {
        const size_t piece = std::min(pieces[i % pieces.size()], count - at);
        threaded.feed(bytes + at, piece);
        at += piece;
      }
      LayoutSums sums;
      FUZZ_CHECK(same(threaded.finish(&sums), expected));
      FUZZ_CHECK(same(sums, plain_sums));
    }
  }
  return 0;
}
