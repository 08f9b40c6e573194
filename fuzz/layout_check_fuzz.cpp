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
#include "check/layout_equal.h"
#include "check/threaded_check.h"
#include "engine_input.h"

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
      rpkt::LayoutSums plain_sums;
      const rpkt::LayoutReport expected = plain.finish(&plain_sums);
      rpkt::ThreadedLayoutCheck threaded(claimed, threading);
      for (size_t at = 0, i = 0; at < count; ++i) {
        const size_t piece = std::min(pieces[i % pieces.size()], count - at);
        threaded.feed(bytes + at, piece);
        at += piece;
      }
      rpkt::LayoutSums sums;
      FUZZ_CHECK(rpkt::same_report(threaded.finish(&sums), expected));
      FUZZ_CHECK(rpkt::same_sums(sums, plain_sums));
    }
  }
  return 0;
}
