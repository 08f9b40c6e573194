// Ending the process with an exit status, after standard output is flushed.
#ifndef RPKT_PLATFORM_PROCESS_H_
#define RPKT_PLATFORM_PROCESS_H_

namespace rpkt {

[[noreturn]] void process_exit(int status);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_PROCESS_H_
