#include "platform/process.h"

#include <cstdio>
#include <cstdlib>

namespace rpkt {

void process_exit(int status) {
  std::fflush(stdout);
  std::exit(status);
}

}  // namespace rpkt
