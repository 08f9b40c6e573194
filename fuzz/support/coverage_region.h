// Where the fuzzer's coverage counters of this program lie, for a target
// whose work runs in a forked child and must hand the child's counts back.
//
// The counters are one region of bytes, one per instrumented edge. The
// region is looked up in a source built without coverage instrumentation,
// because naming it in an instrumented one keeps the fuzzer from finding
// it. Both are null when the program has no counters.
#ifndef RPKT_FUZZ_SUPPORT_COVERAGE_REGION_H_
#define RPKT_FUZZ_SUPPORT_COVERAGE_REGION_H_

#include <cstdint>

namespace rpkt_fuzz {

uint8_t* coverage_begin();
uint8_t* coverage_end();

}  // namespace rpkt_fuzz

#endif  // RPKT_FUZZ_SUPPORT_COVERAGE_REGION_H_
