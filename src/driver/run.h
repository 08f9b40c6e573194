// The one-file forms, from the argument vector to the exit status:
//   rpkt [in opt] inpcm [out opt] outpcm
//   rpkt [in opt] inpcm
// Reads the arguments (driver/arguments.h), runs the one file they name
// (driver/file_run.h), and ends the process: status 0 after a conversion,
// the usage text, the version line or the help, 1 after any failure, and
// by the caught signal after an interrupt. It never returns.
#ifndef RPKT_DRIVER_RUN_H_
#define RPKT_DRIVER_RUN_H_

namespace rpkt {

[[noreturn]] void run(int argc, char** argv);

}  // namespace rpkt

#endif  // RPKT_DRIVER_RUN_H_
