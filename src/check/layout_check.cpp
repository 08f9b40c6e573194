#include "check/layout_check.h"

#include <algorithm>
#include <cstring>

#include "check/layout_rules.h"

namespace rpkt {
namespace {

// The bytes a block holds: a multiple of both pair sizes. Pieces are
// summed where they lie; the block holds the pairs that lie across two.
constexpr size_t kBlockBytes = 16384;

}  // namespace

const char* finding_key(FindingKind kind) {
  switch (kind) {
    case FindingKind::kByteOrder: return "byte_order";
    case FindingKind::kSign: return "sign";
    case FindingKind::kWidth: return "width";
    case FindingKind::kChannels: return "channels";
    case FindingKind::kDualMono: return "dual_mono";
    case FindingKind::kSignature: return "signature";
    case FindingKind::kSilence: return "silence";
    case FindingKind::kClipping: return "clipping";
  }
  return "";
}

LayoutCheck::LayoutCheck(const RawLayout& claimed)
    : claimed_(claimed),
      pair_bytes_(claimed.coding == kCoding8Bit ? 2 : 4),
      block_(pair_bytes_ + kBlockBytes) {}

void LayoutCheck::add_pairs(const uint8_t* first, size_t pairs) {
  if (claimed_.coding == kCoding8Bit)
    add_8bit_pairs(first, pairs, sums_);
  else
    add_16bit_pairs(first, pairs, claimed_.coding == kCoding16High, sums_);
  std::memcpy(block_.data(), first + (pairs - 1) * pair_bytes_, pair_bytes_);
}

void LayoutCheck::add_block(size_t bytes) {
  const size_t pairs = bytes / pair_bytes_;
  if (pairs == 0) return;
  uint8_t* const first = block_.data() + pair_bytes_;
  if (!started_) {
    // The first sample stands in for the two before it.
    const size_t sample = pair_bytes_ / 2;
    std::memcpy(block_.data(), first, sample);
    std::memcpy(block_.data() + sample, first, sample);
    started_ = true;
  }
  add_pairs(first, pairs);
}

void LayoutCheck::copy_into_block(const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const size_t taken = std::min(size, kBlockBytes - filled_);
    std::memcpy(block_.data() + pair_bytes_ + filled_, bytes, taken);
    filled_ += taken;
    bytes += taken;
    size -= taken;
    if (filled_ == kBlockBytes) {
      add_block(kBlockBytes);
      filled_ = 0;
    }
  }
}

void LayoutCheck::feed(const uint8_t* bytes, size_t size) {
  scan_.feed(bytes, size);
  // Through the block: what completes its last pair, and one pair more,
  // so that the pairs after them have the pair before them in `bytes`.
  const size_t partial = filled_ % pair_bytes_;
  const size_t head = (partial == 0 ? 0 : pair_bytes_ - partial) + pair_bytes_;
  if (size <= head) {
    copy_into_block(bytes, size);
    return;
  }
  copy_into_block(bytes, head);
  add_block(filled_);
  filled_ = 0;
  bytes += head;
  size -= head;
  // The whole pairs summed where they lie, the rest kept in the block.
  const size_t pairs = size / pair_bytes_;
  if (pairs > 0) add_pairs(bytes, pairs);
  filled_ = size - pairs * pair_bytes_;
  std::memcpy(block_.data() + pair_bytes_, bytes + pairs * pair_bytes_,
              filled_);
}

LayoutReport LayoutCheck::finish(LayoutSums* sums) {
  add_block(filled_);
  filled_ = 0;
  if (sums != nullptr) *sums = sums_;
  return judge_layout(claimed_, sums_, scan_.found(), scan_.offset());
}

}  // namespace rpkt
