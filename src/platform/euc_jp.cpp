// Shift-JIS to EUC-JP by the arithmetic of JIS X 0208 (platform/code_page.h).
#include <cstdint>
#include <string>

#include "platform/code_page.h"

namespace rpkt {
namespace {

bool is_lead(uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xEF);
}

bool is_trail(uint8_t byte) {
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

}  // namespace

std::string euc_jp_from_shift_jis(std::string_view sjis) {
  std::string euc;
  euc.reserve(sjis.size() + sjis.size() / 2);
  for (size_t at = 0; at < sjis.size(); ++at) {
    const uint8_t byte = static_cast<uint8_t>(sjis[at]);
    if (byte < 0x80) {
      euc += static_cast<char>(byte);
      continue;
    }
    if (byte >= 0xA1 && byte <= 0xDF) {
      euc += '\x8E';
      euc += static_cast<char>(byte);
      continue;
    }
    const uint8_t trail =
        at + 1 < sjis.size() ? static_cast<uint8_t>(sjis[at + 1]) : 0;
    if (!is_lead(byte) || !is_trail(trail)) {
      euc += '?';
      continue;
    }
    ++at;
    // Each lead byte holds two rows: trail bytes below 0x9F the odd one.
    const int pair = byte <= 0x9F ? byte - 0x81 : byte - 0xC1;
    int row = 2 * pair + 1;
    int cell;
    if (trail >= 0x9F) {
      ++row;
      cell = trail - 0x9E;
    } else {
      cell = trail - (trail < 0x7F ? 0x3F : 0x40);
    }
    euc += static_cast<char>(row + 0xA0);
    euc += static_cast<char>(cell + 0xA0);
  }
  return euc;
}

}  // namespace rpkt
