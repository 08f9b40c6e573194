// The plain forms of the transfers and the held-back first bytes, made of
// the Transfer forms that each host's file layer provides, alike on every
// host.
#include <cstring>

#include "platform/file.h"
#include "platform/file_hold.h"

namespace rpkt {

int64_t file_read(File& file, void* buffer, size_t count) {
  const Transfer t = file_read_into(file, buffer, count);
  return t.failed ? -1 : static_cast<int64_t>(t.done);
}

bool file_write_all(File& file, const void* buffer, size_t count) {
  return !file_write_from(file, buffer, count).failed;
}

void file_hold_start(File& file) {
  if (!file_is_pipe(file)) return;
  file.hold.on = true;
  file.hold.size = 0;
}

Transfer file_write_held(File& file, const void* buffer, size_t count) {
  FileHold& hold = file.hold;
  const size_t room = kFileHeldBytes - hold.size;
  const size_t taken = count < room ? count : room;
  std::memcpy(hold.bytes + hold.size, buffer, taken);
  hold.size += taken;
  if (hold.size < kFileHeldBytes) return {count, false};
  // The bytes that earlier calls left held count as theirs.
  const size_t before = kFileHeldBytes - taken;
  hold.on = false;
  const Transfer sent = file_write_from(file, hold.bytes, kFileHeldBytes);
  if (sent.failed) return {sent.done > before ? sent.done - before : 0, true};
  Transfer rest = file_write_from(
      file, static_cast<const uint8_t*>(buffer) + taken, count - taken);
  rest.done += taken;
  return rest;
}

bool file_release_hold(File& file) {
  if (!file.hold.on) return true;
  file.hold.on = false;
  return file_write_all(file, file.hold.bytes, file.hold.size);
}

}  // namespace rpkt
