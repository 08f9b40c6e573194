// Finds a WAV, FLAC or AIFF header anywhere in a headerless input: a
// container after leading bytes that are not its own, such as a header
// saved behind a block of junk or a dump of a disk.
//
// Every byte offset is tried with the container test of the input's head
// (formats/input_head.h), which takes 12 bytes. A FLAC tag is four bytes,
// which samples spell by chance about once in 4 GiB, so past the start it
// counts only when the stream-information block's header follows it, as
// it does in every FLAC file. Bytes are fed in pieces of any size; the scan
// keeps the last 11 bytes of the one before, and stops at the first header.
#ifndef RPKT_CHECK_SIGNATURE_SCAN_H_
#define RPKT_CHECK_SIGNATURE_SCAN_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"
#include "formats/input_head.h"

namespace rpkt {

class SignatureScan {
 public:
  // The next `size` bytes of the input.
  void feed(const uint8_t* bytes, size_t size);

  // kFormatWAV, kFormatFLAC or kFormatAIFF for the first header found,
  // kNoFormat while none is.
  FormatCode found() const { return found_; }
  // The byte offset of that header in the input.
  uint64_t offset() const { return offset_; }

 private:
  // Tests the kInputHeadSize bytes at `window`, offset `at` in the input.
  void try_window(const uint8_t* window, uint64_t at);

  uint8_t pending_[kInputHeadSize - 1] = {};
  size_t pending_size_ = 0;
  uint64_t fed_ = 0;  // bytes fed so far
  FormatCode found_ = kNoFormat;
  uint64_t offset_ = 0;
};

}  // namespace rpkt

#endif  // RPKT_CHECK_SIGNATURE_SCAN_H_
