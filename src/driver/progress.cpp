#include "driver/progress.h"

#include "platform/console.h"

namespace rpkt {

void progress_begin(uint64_t /*total*/) {}

void progress_chunk(uint64_t /*done*/) {
  console_write("*");
  console_flush();
}

void progress_end(uint64_t /*done*/) { console_write("\n"); }

void progress_interrupt() {}

}  // namespace rpkt
