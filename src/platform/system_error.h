// The reason the system gave for the last open, read, write, seek or close
// of a file that failed, kept by the file layer at the moment it fails.
//
// A copy inside the kernel that is refused is no such failure: the chunk
// loop goes on with reads and writes, which keep their own reason should
// they fail as well.
#ifndef RPKT_PLATFORM_SYSTEM_ERROR_H_
#define RPKT_PLATFORM_SYSTEM_ERROR_H_

#include <string>

namespace rpkt {

// Keeps the reason of the call that has just failed (errno, or Win32's
// GetLastError).
void system_error_keep();

// The kept reason as the system words it, without a closing full stop, or
// empty when no call has failed. It is in the language of the user's
// locale where the system has that translation, else in English; a
// translation that is no plain ASCII is used only where `utf8` says the
// console takes UTF-8 and the locale's own character set is UTF-8.
std::string system_error_reason(bool utf8);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_SYSTEM_ERROR_H_
