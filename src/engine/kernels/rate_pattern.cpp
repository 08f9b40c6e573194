#include "engine/kernels/rate_pattern.h"

#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <vector>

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

// The course of one pair into tables `t`, from entry `at` on: arrays made
// when compiling, or the blocks of one made when a run asks for it.
template <typename T>
constexpr void fall_course(T& t, int32_t at, int32_t period, int32_t in,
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

template <typename T>
constexpr void rise_course(T& t, int32_t at, int32_t period, int32_t in,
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

template <typename T>
constexpr void make_course(T& t, int32_t in, int32_t out, int32_t at,
                           int32_t period) {
  if (out < in)
    fall_course(t, at, period, in, out);
  else
    rise_course(t, at, period, in, out);
  const int32_t lattice = in / period;
  for (int32_t phase = 0; phase < period; ++phase)
    t.phase_by_value[at + (t.accumulator[at + phase] - (out - in)) / lattice] =
        static_cast<uint16_t>(phase);
}

// The pattern of the course that lies in `t` from `at` on.
template <typename T>
constexpr RatePattern pattern_of(const T& t, int32_t in, int32_t out,
                                 int32_t at, int32_t period) {
  RatePattern p;
  p.period = period;
  p.lattice = in / period;
  p.low = out - in;
  p.fewest = out > in ? out / in - 1 : 0;
  for (int32_t phase = 0; phase < period && out < in; ++phase)
    p.kept += t.accumulator[at + phase] >= 0;
  p.accumulator = &t.accumulator[at];
  p.phase_by_value = &t.phase_by_value[at];
  p.emitted = &t.emitted[at];
  p.next_emitted = &t.next_emitted[at];
  p.mids = &t.mids[at];
  p.plain_run = &t.plain_run[at];
  return p;
}

constexpr Tables make_tables() {
  Tables t;
  for_each_course(
      [&t](int32_t, int32_t, int32_t in, int32_t out, int32_t at,
           int32_t period) { make_course(t, in, out, at, period); });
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
    c.of[i][j] = pattern_of(kTables, in, out, at, period);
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

// The course of a pair of other rates, made when a run first asks for it
// and kept to the end of the process, as converters point into it.
struct MadeCourse {
  RateCode in = 0;
  RateCode out = 0;
  std::unique_ptr<int32_t[]> accumulator;
  std::unique_ptr<uint16_t[]> phase_by_value;
  std::unique_ptr<uint16_t[]> emitted;
  std::unique_ptr<uint16_t[]> next_emitted;
  std::unique_ptr<uint8_t[]> mids;
  std::unique_ptr<uint16_t[]> plain_run;
  RatePattern pattern;
};

template <typename V>
bool allocate(std::unique_ptr<V[]>& block, int32_t period) {
  block.reset(new (std::nothrow) V[static_cast<size_t>(period)]());
  return block != nullptr;
}

// A course fits the tables' types while its phases stay below
// kEveryFrame and a rise's midpoints a frame within a byte.
bool course_fits(RateCode in, RateCode out) {
  return in > 0 && out > 0 && in != out &&
         period_of(in, out) < RatePattern::kEveryFrame && out / in < 255;
}

const RatePattern& made_course(RateCode in, RateCode out) {
  // The files of a batch run on threads of their own.
  static std::mutex made_mutex;
  const std::lock_guard<std::mutex> lock(made_mutex);
  static std::vector<std::unique_ptr<MadeCourse>> made;
  for (const auto& course : made)
    if (course->in == in && course->out == out) return course->pattern;
  if (!course_fits(in, out)) return kNoCourse;
  std::unique_ptr<MadeCourse> course(new (std::nothrow) MadeCourse);
  const int32_t period = period_of(in, out);
  if (course == nullptr || !allocate(course->accumulator, period) ||
      !allocate(course->phase_by_value, period) ||
      !allocate(course->emitted, period) ||
      !allocate(course->next_emitted, period) ||
      !allocate(course->mids, period) || !allocate(course->plain_run, period))
    return kNoCourse;
  struct Blocks {
    int32_t* accumulator;
    uint16_t* phase_by_value;
    uint16_t* emitted;
    uint16_t* next_emitted;
    uint8_t* mids;
    uint16_t* plain_run;
  } blocks{course->accumulator.get(), course->phase_by_value.get(),
           course->emitted.get(),     course->next_emitted.get(),
           course->mids.get(),        course->plain_run.get()};
  make_course(blocks, in, out, 0, period);
  course->in = in;
  course->out = out;
  course->pattern = pattern_of(blocks, in, out, 0, period);
  made.push_back(std::move(course));
  return made.back()->pattern;
}

}  // namespace

const RatePattern& rate_pattern(RateCode in, RateCode out) {
  const int32_t i = rate_index(in);
  const int32_t j = rate_index(out);
  if (i < 0 || j < 0) return made_course(in, out);
  return kCourses.of[i][j];
}

}  // namespace rpkt
