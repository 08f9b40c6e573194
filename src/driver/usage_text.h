// The usage text, byte for byte as users and their scripts know it. Its
// "Ver2.10" line names the usage itself, which is unchanged since 2.10,
// and is not the release (project() in CMakeLists.txt) that --version,
// the manual page and the packages show.
#ifndef RPKT_DRIVER_USAGE_TEXT_H_
#define RPKT_DRIVER_USAGE_TEXT_H_

namespace rpkt {

constexpr const char kUsageText[] =
    " Ripplekit for Nemi\n"
    "   Ver2.10\n"
    " RPKT.x [in opt] inpcm [out opt] outpcm\n"
    "  option\n"
    "   -s   Stereo\n"
    "   -m   Monaural\n"
    "   -fx  [0:48.00k,1:44.10k,2:32.00k,3:24.00,4:22.05k,5:16.00k]\n"
    "   -vx  volume [x/256]\n";

}  // namespace rpkt

#endif  // RPKT_DRIVER_USAGE_TEXT_H_
