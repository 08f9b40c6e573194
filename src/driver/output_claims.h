// The made names of a batch's jobs, given out in the jobs' order however
// many run at a time.
//
// Job i claims its output's name once it knows it, or passes when it ends
// without one (a failure or a pass over before naming). A claim waits
// until every earlier job has claimed or passed, so that of two jobs that
// make the same name the earlier one has it, always: the later one's claim
// is refused. Jobs are started in their order, and each waits only for
// earlier ones, so no claim waits forever.
#ifndef RPKT_DRIVER_OUTPUT_CLAIMS_H_
#define RPKT_DRIVER_OUTPUT_CLAIMS_H_

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace rpkt {

class OutputClaims {
 public:
  explicit OutputClaims(size_t jobs) : done_(jobs, false) {}

  // False when an earlier job claimed `name`.
  bool claim(size_t job, const std::string& name);
  // Job `job` claims nothing more; a second pass, or one after a claim,
  // changes nothing.
  void pass(size_t job);

 private:
  void mark(size_t job);  // with the lock held

  std::mutex mutex_;
  std::condition_variable turn_;
  std::vector<bool> done_;
  size_t first_open_ = 0;  // every job before it has claimed or passed
  std::set<std::string> names_;
};

}  // namespace rpkt

#endif  // RPKT_DRIVER_OUTPUT_CLAIMS_H_
