// Text in code page 932 (Shift-JIS as Windows extends it) made UTF-8, by
// the host's own table: iconv's "CP932" on POSIX hosts,
// MultiByteToWideChar(932) on Windows, so that both give the same text.
#ifndef RPKT_PLATFORM_CODE_PAGE_H_
#define RPKT_PLATFORM_CODE_PAGE_H_

#include <string>
#include <string_view>

namespace rpkt {

// False, leaving `utf8` as it was, when some bytes are no CP932 text or the
// host has no table for it.
bool utf8_from_cp932(std::string_view text, std::string& utf8);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_CODE_PAGE_H_
