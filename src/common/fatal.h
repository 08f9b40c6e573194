// The one way a run fails: print one fixed message and end with status 1.
//
// Modules name the message by its Text; the bytes live in the driver's text
// table. fatal never returns: it releases every file and buffer the run holds
// and ends the process.
#ifndef RPKT_COMMON_FATAL_H_
#define RPKT_COMMON_FATAL_H_

#include "common/texts.h"

namespace rpkt {

[[noreturn]] void fatal(Text message);

}  // namespace rpkt

#endif  // RPKT_COMMON_FATAL_H_
