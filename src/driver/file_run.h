// One file's run, as a value: what it converts (the settings its command
// line gave, which the formats' resolution completes), its two names and
// "--force", the tags its input carries to its output, the files and
// buffers it holds, the names its failure's line gives, and its progress
// line.
//
// run_file takes it from the input's opening to the output's close: it
// opens and resolves the input and prints its report, names, opens and
// resolves the output and prints its report, converts the input chunk by
// chunk with one progress mark per chunk read, finishes a WAV or AIFF
// output's header or a FLAC output's stream, and closes the output. A
// failure anywhere in it (fatal) ends this run alone: an output already
// started is left valid (cut to its whole frames under its final header, a
// FLAC stream finished), the failure's line is printed, and run_file
// returns it. A signal's request to stop ends the conversion early with a
// valid output, and run_file returns kInterrupted, printing nothing more.
// Whatever the end, every file and buffer the run took is given back
// before run_file returns, so that runs can follow one another in one
// process.
//
// A batch's run may pass its input over, once its first bytes or its name
// have told its format: an unknown one where its `filter` says so, or any
// outside the filter's list; run_file then returns kPassedOver, printing
// nothing. A batch's `gate` is asked for the made name before the output
// is opened; a name it refuses ends the run as one that exists does.
//
// What is the process's stays the process's: the console and the form of
// its texts, the signal handlers run_file installs before it converts, and
// the stop request they set. A FileRun holds no file or buffer before or
// after run_file, so it may be copied then, one for each file.
#ifndef RPKT_DRIVER_FILE_RUN_H_
#define RPKT_DRIVER_FILE_RUN_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/settings.h"
#include "common/texts.h"
#include "driver/arguments.h"
#include "driver/failure_text.h"
#include "driver/progress.h"
#include "driver/run_resources.h"
#include "formats/container.h"
#include "formats/tags/tags.h"

namespace rpkt {

struct InputFilter {
  bool known_only = false;          // an unknown format is passed over
  std::vector<FormatCode> formats;  // the formats converted; empty for all
};

class OutputGate {
 public:
  // Called with the output's name; false refuses it. It may make the
  // folder the name lies in.
  virtual bool admit(const std::string& name) = 0;

 protected:
  ~OutputGate() = default;
};

struct FileRun {
  ConvSettings settings;
  // The input's and the output's names as given ("-" and "-.EXT" the
  // standard streams); the output's becomes the name made for it.
  CommandLine line;
  Tags tags;
  RunResources resources;
  FailureSubjects subjects;
  Progress progress;
  const InputFilter* filter = nullptr;  // none: every input is converted
  OutputGate* gate = nullptr;           // none: every name is admitted
};

enum class RunEnd { kConverted, kFailed, kInterrupted, kPassedOver };

struct RunOutcome {
  RunEnd end = RunEnd::kConverted;
  Text failure = Text::kCount;  // the failure's message, when kFailed
};

RunOutcome run_file(FileRun& run);

// What "--info" learns of one input (driver/info/info_run.h): the run's
// settings and tags hold its format as resolved, and these the rest.
struct InputDescription {
  FormatCode code = kNoFormat;  // as the first bytes or else the name tell
  // The row of the input's format: WAV for a WAV whose coding libsndfile
  // decodes in rpkt's place.
  const Container* container = nullptr;
  // Its samples are decoded on the way (FLAC's, libsndfile's): they have
  // no byte order of the file's.
  bool decoded = false;
  // The input has no header: its layout is its name's and the options'.
  bool headerless = false;
  // The sample bytes the input holds in its resolved coding: a regular
  // file's or a FLAC's total, or, where the samples were read, those read;
  // kSizeUnknown for a stream read no further than its header.
  uint64_t sample_bytes = kSizeUnknown;
};

// Each sample byte of a headerless input, in pieces, from the first.
using SampleSink = std::function<void(const uint8_t* bytes, size_t size)>;

// The input side of run_file alone: opens and resolves the input as
// run_file does, and stops there, writing nothing; with `samples`, a
// headerless input's sample bytes are read to its end into it. An input
// that the run's filter passes over gives kPassedOver. The failure's line
// is not printed: the outcome carries its text, and the
// run's subjects its names.
RunOutcome describe_file(FileRun& run, InputDescription& description,
                         const SampleSink* samples);

}  // namespace rpkt

#endif  // RPKT_DRIVER_FILE_RUN_H_
