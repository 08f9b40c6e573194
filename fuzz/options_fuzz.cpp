// Option runs of any bytes, read for either side.
//
// The first byte picks the side, the introducer and the values the settings
// hold before the run; the rest, up to a NUL, is the run after its
// introducer. The run lies in a heap block of exactly its length, so reading
// one byte past its end is caught. Afterwards only the side's channels and
// rate, the volume and band-limited conversion may differ, each only to a
// value it can take, and only when the run holds the letter that sets it; a
// new rate needs the 'f' and the very digit that selects it, or an 'r', and
// a new volume a 'v' with a number after it. The argument counts as a long
// option only for "--" and more, and for "-help", "-version" and "-force"
// in any case; every other is read letter by letter.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check.h"
#include "common/settings.h"
#include "driver/arguments.h"
#include "driver/options.h"

namespace {

constexpr rpkt::RateCode kRates[] = {0,     16000, 22050, 24000,
                                     32000, 44100, 48000};

// The rate each -f digit selects, in the order the usage text lists them.
constexpr rpkt::RateCode kRateByDigit[] = {48000, 44100, 32000,
                                           24000, 22050, 16000};

// True when the run holds an 'f' with the digit that selects `rate`.
bool selects(const std::string& run, rpkt::RateCode rate) {
  for (char digit = '0'; digit <= '5'; ++digit)
    if (kRateByDigit[digit - '0'] == rate)
      return run.find(std::string("f") + digit) != std::string::npos ||
             run.find(std::string("F") + digit) != std::string::npos;
  return false;
}

bool holds_any(const std::string& run, const char* letters) {
  return run.find_first_of(letters) != std::string::npos;
}

// True when some 'v' in the run is followed by a number: blanks, at most
// one sign, then a digit. A 'v' without one sets no volume.
bool holds_volume(const std::string& run) {
  for (size_t at = run.find_first_of("vV"); at != std::string::npos;
       at = run.find_first_of("vV", at + 1)) {
    size_t i = run.find_first_not_of(" \t\n\v\f\r", at + 1);
    if (i < run.size() && (run[i] == '+' || run[i] == '-')) ++i;
    if (i < run.size() && run[i] >= '0' && run[i] <= '9') return true;
  }
  return false;
}

// True when the argument is read as a long option: "--" and more, or one
// dash and exactly "help", "version" or "force" in any case.
bool is_long_option_word(const std::string& arg) {
  if (arg.compare(0, 2, "--") == 0) return arg.size() > 2;
  if (arg[0] != '-') return false;
  std::string word = arg.substr(1);
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return word == "help" || word == "version" || word == "force";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const rpkt::StreamSide side = static_cast<rpkt::StreamSide>(control & 1);
  std::string run(1, (control & 2) ? '/' : '-');
  for (size_t i = 1; i < size && data[i] != 0; ++i)
    run.push_back(static_cast<char>(data[i]));

  rpkt::ConvSettings settings;
  settings.channels[0] = (control >> 2) % 3;
  settings.channels[1] = (control >> 3) % 3;
  settings.rate[0] = kRates[(control >> 4) % 7];
  settings.rate[1] = kRates[(control >> 5) % 7];
  settings.coding[0] = rpkt::kCoding8Bit;
  settings.coding[1] = rpkt::kCoding16Low;
  settings.sign[0] = rpkt::kUnsigned;
  settings.sign[1] = rpkt::kSigned;
  settings.volume = static_cast<int16_t>(0x1234 + control);
  const rpkt::ConvSettings before = settings;

  char* arg = static_cast<char*>(std::malloc(run.size() + 1));
  std::memcpy(arg, run.c_str(), run.size() + 1);
  const rpkt::OptionRun result = rpkt::read_option_run(arg, side, settings);
  FUZZ_CHECK((rpkt::argument_kind(arg, false) ==
              rpkt::ArgumentKind::kLongOption) == is_long_option_word(run));
  std::free(arg);

  const int other = 1 - side;
  FUZZ_CHECK(result != rpkt::OptionRun::kHelp || holds_any(run, "?hH"));
  FUZZ_CHECK(result != rpkt::OptionRun::kBadRate || holds_any(run, "rR"));
  for (int s = 0; s < 2; ++s) {
    FUZZ_CHECK(settings.coding[s] == before.coding[s]);
    FUZZ_CHECK(settings.sign[s] == before.sign[s]);
  }
  FUZZ_CHECK(settings.channels[other] == before.channels[other]);
  FUZZ_CHECK(settings.rate[other] == before.rate[other]);

  const int channels = settings.channels[side];
  if (channels != before.channels[side]) {
    FUZZ_CHECK(channels == 1 || channels == 2);
    FUZZ_CHECK(holds_any(run, channels == 1 ? "mM" : "sS"));
  }
  if (settings.rate[side] != before.rate[side])
    FUZZ_CHECK(selects(run, settings.rate[side]) ||
               (holds_any(run, "rR") && settings.rate[side] >= rpkt::kMinRate &&
                settings.rate[side] <= rpkt::kMaxRate));
  if (settings.volume != before.volume) FUZZ_CHECK(holds_volume(run));
  if (settings.band_limited) FUZZ_CHECK(holds_any(run, "qQ"));
  return 0;
}
