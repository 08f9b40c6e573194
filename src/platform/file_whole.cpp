// The plain forms of the transfers, made of the Transfer forms that each
// host's file layer provides, alike on every host.
#include "platform/file.h"

namespace rpkt {

int64_t file_read(File& file, void* buffer, size_t count) {
  const Transfer t = file_read_into(file, buffer, count);
  return t.failed ? -1 : static_cast<int64_t>(t.done);
}

bool file_write_all(File& file, const void* buffer, size_t count) {
  return !file_write_from(file, buffer, count).failed;
}

}  // namespace rpkt
