/*
 * Serves a reader first from bytes already taken off the input, then from the file, whose position
 * is already past them. Reading and skipping share one cursor, `ahead` and `ahead_left`, so they
 * can be mixed freely.
 */
#include "formats/input_bytes.h"

#include <cstring>

namespace rpkt {
namespace {

// How many of the next `count` bytes are among those read ahead.
size_t ahead_part(const InputBytes& input, uint64_t count) {
  // Compared at 64 bits before narrowing, so a huge count cannot wrap to a small one.
  return count < input.ahead_left ? static_cast<size_t>(count)
                                  : input.ahead_left;
}

void drop_ahead(InputBytes& input, size_t count) {
  input.ahead += count;
  input.ahead_left -= count;
}

}  // namespace

int64_t read_input_bytes(void* context, uint8_t* into, size_t count) {
  InputBytes& input = *static_cast<InputBytes*>(context);
  const size_t replayed = ahead_part(input, count);
  if (replayed > 0) std::memcpy(into, input.ahead, replayed);
  drop_ahead(input, replayed);
  // Enough was read ahead: the file is not touched, so a pipe is not waited on.
  if (replayed == count) return static_cast<int64_t>(count);
  const int64_t got = file_read(*input.file, into + replayed, count - replayed);
  return got < 0 ? -1 : static_cast<int64_t>(replayed) + got;
}

bool skip_input_bytes(void* context, uint64_t count) {
  InputBytes& input = *static_cast<InputBytes*>(context);
  const int64_t at = file_position(*input.file);
  if (at < 0 || file_regular_size(*input.file) < 0) return false;
  const size_t replayed = ahead_part(input, count);
  // Only the part beyond the replayed bytes moves the file: at position 16 with 16 bytes ahead,
  // skipping 20 seeks to 20. The cursor moves after the seek succeeds, so a failure changes
  // nothing.
  if (!file_seek(*input.file, static_cast<uint64_t>(at) + (count - replayed)))
    return false;
  drop_ahead(input, replayed);
  return true;
}

}  // namespace rpkt
