#include "engine/kernels/rate_pattern.h"

#include <numeric>

namespace rpkt {
namespace {

constexpr RateCode kRates[] = {16000, 22050, 24000, 32000, 44100, 48000};
constexpr int32_t kRateCount = 6;

constexpr int32_t period_of(int32_t in, int32_t out) {
  return in == out ? 0 : in / std::gcd(in, out);
}

// Where each pair's course starts in the tables, and their whole length.
struct Offsets {
  int32_t at[kRateCount][kRateCount] = {};
  int32_t total = 0;
};

constexpr Offsets make_offsets() {
  Offsets o;
  for (int32_t i = 0; i < kRateCount; ++i)
    for (int32_t j = 0; j < kRateCount; ++j) {
      o.at[i][j] = o.total;
      o.total += period_of(kRates[i], kRates[j]);
    }
  return o;
}

constexpr Offsets kOffsets = make_offsets();

// Calls f(in, out, at, period) for each pair of differing rates, `at` where
// its course starts in the tables.
template <typename F>
constexpr void for_each_course(F f) {
  for (int32_t i = 0; i < kRateCount; ++i)
    for (int32_t j = 0; j < kRateCount; ++j)
      if (i != j)
        f(i, j, kRates[i], kRates[j], kOffsets.at[i][j],
          period_of(kRates[i], kRates[j]));
}

// The courses' entries, one after another.
struct Tables {
  int32_t accumulator[kOffsets.total] = {};
  uint16_t phase_by_value[kOffsets.total] = {};
  uint16_t emitted[kOffsets.total] = {};
  uint16_t next_emitted[kOffsets.total] = {};
  uint8_t mids[kOffsets.total] = {};
  uint16_t plain_run[kOffsets.total] = {};
};

constexpr void fall_course(Tables& t, int32_t at, int32_t period, int32_t in,
                           int32_t out) {
  int32_t kept = 0;
  int32_t a = 0;
  for (int32_t phase = 0; phase < period; ++phase) {
    t.accumulator[at + phase] = a;
    if (a >= 0) t.emitted[at + kept++] = static_cast<uint16_t>(phase);
    a += a >= 0 ? out - in : out;
  }
  int32_t next = kept;
  for (int32_t phase = period - 1; phase >= 0; --phase) {
    if (t.accumulator[at + phase] >= 0) --next;
    t.next_emitted[at + phase] = static_cast<uint16_t>(next);
  }
}

constexpr void rise_course(Tables& t, int32_t at, int32_t period, int32_t in,
                           int32_t out) {
  const int32_t fewest = out / in - 1;
  int32_t a = out - in;
  for (int32_t phase = 0; phase < period; ++phase) {
    t.accumulator[at + phase] = a;
    t.mids[at + phase] = static_cast<uint8_t>(a / in);
    a += out - (a / in + 1) * in;
  }
  // Runs of F, counted back from each frame with F + 1, round the course
  // twice; for a whole ratio there is none.
  int32_t run = RatePattern::kEveryFrame;
  for (int32_t pass = 0; pass < 2; ++pass)
    for (int32_t phase = period - 1; phase >= 0; --phase) {
      if (t.mids[at + phase] > fewest)
        run = 0;
      else if (run != RatePattern::kEveryFrame)
        ++run;
      t.plain_run[at + phase] = static_cast<uint16_t>(run);
    }
}

constexpr Tables make_tables() {
  Tables t;
  for_each_course([&t](int32_t, int32_t, int32_t in, int32_t out, int32_t at,
                       int32_t period) {
    if (out < in)
      fall_course(t, at, period, in, out);
    else
      rise_course(t, at, period, in, out);
    const int32_t lattice = in / period;
    for (int32_t phase = 0; phase < period; ++phase)
      t.phase_by_value[at + (t.accumulator[at + phase] - (out - in)) /
                                lattice] = static_cast<uint16_t>(phase);
  });
  return t;
}

// In read-only data: a run touches only its own course.
constexpr Tables kTables = make_tables();

struct Courses {
  RatePattern of[kRateCount][kRateCount];
};

constexpr Courses make_courses() {
  Courses c;
  for_each_course([&c](int32_t i, int32_t j, int32_t in, int32_t out,
                       int32_t at, int32_t period) {
    RatePattern& p = c.of[i][j];
    p.period = period;
    p.lattice = in / period;
    p.low = out - in;
    p.fewest = out > in ? out / in - 1 : 0;
    for (int32_t phase = 0; phase < period && out < in; ++phase)
      p.kept += kTables.accumulator[at + phase] >= 0;
    p.accumulator = kTables.accumulator + at;
    p.phase_by_value = kTables.phase_by_value + at;
    p.emitted = kTables.emitted + at;
    p.next_emitted = kTables.next_emitted + at;
    p.mids = kTables.mids + at;
    p.plain_run = kTables.plain_run + at;
  });
  return c;
}

constexpr Courses kCourses = make_courses();
constexpr RatePattern kNoCourse{};

int32_t rate_index(RateCode rate) {
  for (int32_t i = 0; i < kRateCount; ++i)
    if (kRates[i] == rate) return i;
  return -1;
}

}  // namespace

const RatePattern& rate_pattern(RateCode in, RateCode out) {
  const int32_t i = rate_index(in);
  const int32_t j = rate_index(out);
  if (i < 0 || j < 0) return kNoCourse;
  return kCourses.of[i][j];
}

}  // namespace rpkt
