#include "support/coverage_region.h"

// The linker marks out every section with a C name by these two symbols.
extern "C" {
extern uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern uint8_t __stop___sancov_cntrs[] __attribute__((weak));
}

namespace rpkt_fuzz {

uint8_t* coverage_begin() { return __start___sancov_cntrs; }
uint8_t* coverage_end() { return __stop___sancov_cntrs; }

}  // namespace rpkt_fuzz
