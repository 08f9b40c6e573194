// The fuzz targets' one assertion: a broken invariant is reported with its
// place and text, then ends the process by abort, which libFuzzer takes as a
// crash and keeps the input for.
#ifndef RPKT_FUZZ_CHECK_H_
#define RPKT_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                         \
  do {                                                                \
    if (!(condition)) {                                               \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, \
                   __LINE__, #condition);                             \
      std::abort();                                                   \
    }                                                                 \
  } while (0)

#endif  // RPKT_FUZZ_CHECK_H_
