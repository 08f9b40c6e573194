// Text in code page 932 (Shift-JIS as Windows extends it) made UTF-8, by
// the host's own table: iconv's "CP932" on POSIX hosts,
// MultiByteToWideChar(932) on Windows, so that both give the same text;
// and Shift-JIS bytes made EUC-JP by arithmetic alone, alike on every host.
#ifndef RPKT_PLATFORM_CODE_PAGE_H_
#define RPKT_PLATFORM_CODE_PAGE_H_

#include <string>
#include <string_view>

namespace rpkt {

// False, leaving `utf8` as it was, when some bytes are no CP932 text or the
// host has no table for it.
bool utf8_from_cp932(std::string_view text, std::string& utf8);

// The EUC-JP bytes of Shift-JIS text: a byte below 0x80 stays as it is, a
// half-width katakana (0xA1 to 0xDF) takes the prefix 0x8E, and a
// double-byte character of JIS X 0208 (lead 0x81 to 0x9F or 0xE0 to 0xEF,
// trail 0x40 to 0x7E or 0x80 to 0xFC) moves to its row and cell plus 0xA0.
// Anything else (a lead byte of the user-defined or vendor rows, a trail
// byte out of range, a lead byte at the end) becomes "?".
std::string euc_jp_from_shift_jis(std::string_view sjis);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_CODE_PAGE_H_
