#include "formats/input_bytes.h"

#include <cstring>

namespace rpkt {

int64_t read_input_bytes(void* context, uint8_t* into, size_t count) {
  InputBytes& input = *static_cast<InputBytes*>(context);
  const size_t replayed = count < input.ahead_left ? count : input.ahead_left;
  if (replayed > 0) std::memcpy(into, input.ahead, replayed);
  input.ahead += replayed;
  input.ahead_left -= replayed;
  if (replayed == count) return static_cast<int64_t>(count);
  const int64_t got = file_read(*input.file, into + replayed, count - replayed);
  return got < 0 ? -1 : static_cast<int64_t>(replayed) + got;
}

}  // namespace rpkt
