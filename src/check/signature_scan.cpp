#include "check/signature_scan.h"

#include <algorithm>
#include <cstring>

namespace rpkt {
namespace {

// The bytes each container's tags begin with: "RIFF", "RF64", "RIFX",
// "BW64", "fLaC", "FORM".
inline bool may_begin_tag(uint8_t byte) {
  return byte == 'R' || byte == 'B' || byte == 'f' || byte == 'F';
}

// The header of a last or not-last stream-information block of 34 bytes,
// which follows the tag in every FLAC file.
bool stream_information_follows(const uint8_t* window) {
  return (window[4] & 0x7F) == 0 && window[5] == 0 && window[6] == 0 &&
         window[7] == 34;
}

}  // namespace

void SignatureScan::try_window(const uint8_t* window, uint64_t at) {
  if (!may_begin_tag(window[0])) return;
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
    for (size_t i = 0; i + kInputHeadSize <= size && found_ == kNoFormat; ++i)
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
