// The layout sums on AVX2 vectors (check/layout_sums.h), for the
// processors that have them: built by GCC and Clang for x86 whatever the
// build's own target, each function compiled for AVX2 alone, and run only
// where the processor says it has AVX2. Whole 32-byte vectors only; the
// caller sums the pairs after them.
#ifndef RPKT_CHECK_LAYOUT_SUMS_AVX2_H_
#define RPKT_CHECK_LAYOUT_SUMS_AVX2_H_

#if (defined(__GNUC__) || defined(__clang__)) && \
    (defined(__x86_64__) || defined(__i386__))
#define RPKT_LAYOUT_AVX2 1

#include <cstddef>
#include <cstdint>

#include "check/layout_sums.h"

namespace rpkt {

// Whether the processor (and the system, which saves its registers) runs
// AVX2 instructions.
bool host_has_avx2();

// Adds the first pairs at `bytes`, a multiple of 16 (8-bit) or 8 (16-bit)
// of them, as add_8bit_pairs and add_16bit_pairs do; returns how many.
size_t add_8bit_vectors_avx2(const uint8_t* bytes, size_t pairs,
                             LayoutSums& sums);
size_t add_16bit_vectors_avx2(const uint8_t* bytes, size_t pairs,
                              bool high_first, LayoutSums& sums);

}  // namespace rpkt

#endif

#endif  // RPKT_CHECK_LAYOUT_SUMS_AVX2_H_
