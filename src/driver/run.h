// The whole run, from the argument vector to the exit status:
//   rpkt [in opt] inpcm [out opt] outpcm
// Reads the arguments, opens and resolves both sides, prints the two report
// blocks, converts the input chunk by chunk with one progress mark per chunk
// read, finishes a WAV output's header or a FLAC output's stream, and ends
// the process: status 0 after a conversion or the usage text, 1 after any
// failure. It never returns.
#ifndef RPKT_DRIVER_RUN_H_
#define RPKT_DRIVER_RUN_H_

namespace rpkt {

[[noreturn]] void run(int argc, char** argv);

}  // namespace rpkt

#endif  // RPKT_DRIVER_RUN_H_
