#include "check/signature_scan.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define RPKT_SCAN_SSE2 1
#endif

namespace rpkt {
namespace {

// The first two bytes of each container's tags: "RIFF", "RF64", "RIFX",
// "BW64", "fLaC", "FORM".
constexpr char kTagStarts[][2] = {
    {'R', 'I'}, {'R', 'F'}, {'B', 'W'}, {'f', 'L'}, {'F', 'O'}};

inline bool may_begin_tag(const uint8_t* at) {
  for (const auto& start : kTagStarts)
    if (at[0] == start[0] && at[1] == start[1]) return true;
  return false;
}

#if defined(RPKT_SCAN_SSE2)
// Whether a tag may begin at one of 16 offsets, the bytes there in
// `first` and the ones after them in `second`: a test of two instructions
// a byte that lets through one pair of bytes in 256, as the first bytes
// of the tags are among the b with b | 0x34 == 0x76, and the second ones
// among those with b | 0x1F == 0x5F.
inline bool may_hold_tag_starts(__m128i first, __m128i second) {
  const __m128i a = _mm_cmpeq_epi8(_mm_or_si128(first, _mm_set1_epi8(0x34)),
                                   _mm_set1_epi8(0x76));
  const __m128i b = _mm_cmpeq_epi8(_mm_or_si128(second, _mm_set1_epi8(0x1F)),
                                   _mm_set1_epi8(0x5F));
  return _mm_movemask_epi8(_mm_and_si128(a, b)) != 0;
}

// A bit for each of the 16 offsets from `at` where a tag may begin; reads
// 17 bytes. The exact test runs only where the quick one lets a pair
// through.
inline unsigned tag_starts(const uint8_t* at) {
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i second =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
  if (!may_hold_tag_starts(first, second)) return 0;
  __m128i any = _mm_setzero_si128();
  for (const auto& start : kTagStarts)
    any = _mm_or_si128(
        any, _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(start[0])),
                           _mm_cmpeq_epi8(second, _mm_set1_epi8(start[1]))));
  return static_cast<unsigned>(_mm_movemask_epi8(any));
}
#endif

// The header of a last or not-last stream-information block of 34 bytes,
// which follows the tag in every FLAC file.
bool stream_information_follows(const uint8_t* window) {
  return (window[4] & 0x7F) == 0 && window[5] == 0 && window[6] == 0 &&
         window[7] == 34;
}

}  // namespace

void SignatureScan::try_window(const uint8_t* window, uint64_t at) {
  if (!may_begin_tag(window)) return;
  InputHead head;
  std::memcpy(head.bytes, window, kInputHeadSize);
  head.size = kInputHeadSize;
  const FormatCode code = format_by_content(head);
  if (code == kNoFormat) return;
  if (code == kFormatFLAC && !stream_information_follows(window)) return;
  found_ = code;
  offset_ = at;
}

void SignatureScan::feed(const uint8_t* bytes, size_t size) {
  constexpr size_t kKeep = kInputHeadSize - 1;
  if (found_ == kNoFormat) {
    // The windows that start in the bytes kept from before.
    uint8_t seam[2 * kKeep];
    std::memcpy(seam, pending_, pending_size_);
    const size_t taken = std::min(size, kKeep);
    std::memcpy(seam + pending_size_, bytes, taken);
    const size_t seam_size = pending_size_ + taken;
    for (size_t i = 0; i < pending_size_ && found_ == kNoFormat; ++i)
      if (seam_size - i >= kInputHeadSize)
        try_window(seam + i, fed_ - pending_size_ + i);
    size_t i = 0;
#if defined(RPKT_SCAN_SSE2)
    // 16 windows at a time, with the 12 bytes of the last whole.
    for (; i + 16 + kInputHeadSize <= size && found_ == kNoFormat; i += 16) {
      const unsigned starts = tag_starts(bytes + i);
      for (size_t k = 0; starts != 0 && k < 16 && found_ == kNoFormat; ++k)
        if (starts >> k & 1) try_window(bytes + i + k, fed_ + i + k);
    }
#endif
    for (; i + kInputHeadSize <= size && found_ == kNoFormat; ++i)
      try_window(bytes + i, fed_ + i);
    // The last bytes, whose windows are not whole yet.
    if (size >= kKeep) {
      std::memcpy(pending_, bytes + size - kKeep, kKeep);
      pending_size_ = kKeep;
    } else {
      const size_t keep = std::min(seam_size, kKeep);
      std::memmove(pending_, seam + seam_size - keep, keep);
      pending_size_ = keep;
    }
  }
  fed_ += size;
}

}  // namespace rpkt
