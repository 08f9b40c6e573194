#include "driver/options.h"

#include <cstdint>
#include <cstring>

#include "common/fatal.h"
#include "common/wrap16.h"
#include "engine/band_limited.h"

namespace rpkt {
namespace {

bool in_option_range(char c) {
  const signed char value = static_cast<signed char>(c);
  return value >= '!' && value <= 'z';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

// Selector characters '0'..'5' of the 'f' option, in order.
constexpr RateCode kRateBySelector[] = {48000, 44100, 32000,
                                        24000, 22050, 16000};

// The digits at `text` as a number; none give 0, and a number past
// kMaxRate gives kMaxRate + 1, so that no digits can overflow it.
int32_t parse_number(const char* text) {
  int32_t value = 0;
  for (; is_digit(*text); ++text) {
    value = value * 10 + (*text - '0');
    if (value > kMaxRate) return kMaxRate + 1;
  }
  return value;
}

// The number at `text` read as the classic string-to-long conversion does
// with a 32-bit long: leading white space, one sign, then digits; a value
// out of range saturates. Its low 16 bits go to `volume`; without a digit
// `volume` is left as it was.
void parse_volume(const char* text, int16_t& volume) {
  while (is_space(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  if (!is_digit(*text)) return;
  int64_t magnitude = 0;
  for (; is_digit(*text); ++text) {
    magnitude = magnitude * 10 + (*text - '0');
    if (magnitude > INT64_C(0x80000000)) magnitude = INT64_C(0x80000000);
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) value = INT32_MAX;
  volume = wrap16(static_cast<int32_t>(value));
}

}  // namespace

bool is_option_run(const char* arg) {
  if (arg[0] == '-') return arg[1] != '\0' && arg[1] != '.';
  return arg[0] == '/' && std::strpbrk(arg + 1, "/.") == nullptr;
}

OptionRun read_option_run(const char* arg, StreamSide side,
                          ConvSettings& settings) {
  const char* at = arg + 1;
  while (in_option_range(*at)) {
    switch (*at) {
      case '?':
      case 'H':
      case 'h': return OptionRun::kHelp;
      case 'S':
      case 's':
        settings.channels[side] = 2;
        ++at;
        break;
      case 'M':
      case 'm':
        settings.channels[side] = 1;
        ++at;
        break;
      case 'F':
      case 'f':
        ++at;
        if (*at == '\0') return OptionRun::kRead;
        if (*at >= '0' && *at <= '5')
          settings.rate[side] = kRateBySelector[*at - '0'];
        ++at;
        break;
      case 'R':
      case 'r': {
        ++at;
        const int32_t rate = parse_number(at);
        if (rate < kMinRate || rate > kMaxRate) return OptionRun::kBadRate;
        settings.rate[side] = rate;
        while (is_digit(*at)) ++at;
        break;
      }
      case 'B':
      case 'b': {
        // 'b8', 'b16', 'b24', 'b32'; any other digits set nothing.
        ++at;
        const int32_t bits = parse_number(at);
        if (bits == 8 || bits == 16 || bits == 24 || bits == 32)
          settings.width[side] = bits;
        while (is_digit(*at)) ++at;
        break;
      }
      case 'Q':
      case 'q':
        if (!band_limited_available()) fatal(Text::kNoBandLimited);
        settings.band_limited = true;
        ++at;
        break;
      case 'V':
      case 'v':
        ++at;
        parse_volume(at, settings.volume);
        while (is_digit(*at)) ++at;
        break;
      default: ++at; break;
    }
  }
  return OptionRun::kRead;
}

}  // namespace rpkt
