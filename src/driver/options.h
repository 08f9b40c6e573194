// Reading one option run: an argument that starts with '/' or '-'.
//
// Letters set the channels ('s' stereo, 'm' mono) and the rate ('f' and a
// selector '0'..'5', or 'r' and digits in Hz) of the side the run belongs
// to, and its width ('b' and 8, 16, 24 or 32; other digits set nothing), and
// the volume ('v' and a decimal number, in 256ths; without digits it sets
// nothing) and band-limited rate conversion ('q') for the whole run; case
// does not matter. Where band-limited conversion is not available
// (band_limited_available), 'q' ends the run through fatal as soon as it is
// read. An 'r' whose digits are no rate from kMinRate to kMaxRate, none at
// all included, ends the reading (kBadRate). Reading stops at the first byte
// outside '!'..'z' taken as a signed byte, so bytes from 0x80 up end the
// run, and it never goes past the argument's end. Any other character inside
// that range is stepped over.
#ifndef RPKT_DRIVER_OPTIONS_H_
#define RPKT_DRIVER_OPTIONS_H_

#include "common/settings.h"

namespace rpkt {

// True when `arg` is an option run rather than a file name: it starts with
// '-' and is neither "-" alone nor "-." and more (standard input or output,
// in a format named or not), or it starts with '/' and holds no further '/'
// and no '.' after that first character. So "/s", "/F4", "/v128", "/?" and
// "-s/m" are option runs, while "-", "-.S44" and absolute paths such as
// "/home/me/take.S44", "/x.S44" and "/s/m" are names.
bool is_option_run(const char* arg);

enum class OptionRun {
  kRead,     // the run was read to its end
  kHelp,     // a help letter ('?', 'h', 'H') was met: show the usage text now
  kBadRate,  // an 'r' named no rate of the range: end the run (kRateRange)
};

// `arg` starts with the '/' or '-' that introduces the run; `side` is the
// number of file names seen so far (0 input, 1 output).
OptionRun read_option_run(const char* arg, StreamSide side,
                          ConvSettings& settings);

}  // namespace rpkt

#endif  // RPKT_DRIVER_OPTIONS_H_
