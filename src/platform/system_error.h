// The reason the system gave for the last open, read, write, seek or close
// of a file that failed, kept by the file layer at the moment it fails.
//
// A copy inside the kernel that is refused is no such failure: the chunk
// loop goes on with reads and writes, which keep their own reason should
// they fail as well. Each thread keeps its own reason, and each run forgets
// the one before it as it starts.
#ifndef RPKT_PLATFORM_SYSTEM_ERROR_H_
#define RPKT_PLATFORM_SYSTEM_ERROR_H_

#include <string>

namespace rpkt {

// Keeps the reason of the call that has just failed (errno, or Win32's
// GetLastError).
void system_error_keep();

// From now on no call has failed.
void system_error_forget();

// The kept reason as the system words it, without a closing full stop, or
// empty when no call has failed. It is in the language of the user's
// locale where the system has that translation, else in English. On POSIX
// a translation that is no plain ASCII is used only where the installed
// locale's character set is `codeset` ("UTF-8", "EUC-JP", "SHIFT_JIS"; as
// nl_langinfo names it), the one the console's texts are in; nullptr takes
// plain ASCII alone. On Windows it is UTF-8 (console_name makes it the
// texts' character set).
std::string system_error_reason(const char* codeset);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_SYSTEM_ERROR_H_
