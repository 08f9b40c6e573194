// One plan per run: everything the chunk loop needs to know about the two
// files and the buffers, decided in one place once both sides are resolved.
//
// measure_input takes the input's size and position once, right after its
// header is read: the extent the file host then reads within. plan_run
// derives from it and the resolved format the block the loop reads, the
// output area, the chunks copied inside the kernel and the output's limit;
// allocate_buffers acquires the two buffers it sizes, on pages of the host.
#ifndef RPKT_DRIVER_RUN_PLAN_H_
#define RPKT_DRIVER_RUN_PLAN_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"
#include "common/texts.h"
#include "driver/run_resources.h"
#include "formats/container.h"
#include "formats/written_side.h"
#include "platform/file.h"

namespace rpkt {

struct InputExtent {
  // File offset of the first sample byte; -1 where the input has none.
  int64_t start = -1;
  // Sample bytes to come: the rest of a regular file, or its data length
  // when that ends first; the data length, or kSizeUnknown, for a stream.
  // Only a regular file's count is known before the end: a stream's data
  // length bounds the reads but is never announced.
  uint64_t bytes = kSizeUnknown;
  bool regular = false;
  // A real size's sample bytes, which the input must hold: where the file
  // or the stream ends before them, the samples present are converted, and
  // then the run fails with `cut_short_text`, the input row's. kSizeUnknown
  // for no promise.
  uint64_t promised = kSizeUnknown;
  Text cut_short_text = Text::kInputRead;
  // Sample bytes read before the input's position (a stream's first
  // bytes, read to tell its format), to be taken before the file's.
  const uint8_t* ahead = nullptr;
  size_t ahead_size = 0;
  // The input's row: its reader yields the samples where it decodes them,
  // and else they are the file's bytes. Null for the file's bytes too.
  const Container* container = nullptr;
};

// `length` is what resolution returned: a WAV's or an AIFF's, or
// kToEndOfFile. A real size is promised; the others are what streaming
// writers leave, and read to the end of the file or stream without a word
// when it is shorter.
InputExtent measure_input(const File& input, DataLength length);

// An input decoded on the way (FLAC's): `sample_bytes` to come, or
// kSizeUnknown, known before the end when it is read from a `regular` file;
// at no offset of the file, so none is copied by the kernel.
InputExtent decoded_input(uint64_t sample_bytes, bool regular);

struct RunPlan {
  InputExtent input;
  size_t block = 0;               // bytes a read asks for: whole chunks
  uint32_t chunk_output_max = 0;  // the most one chunk can yield
  size_t output_area = 0;         // bytes of the output buffer
  uint64_t output_start = 0;      // file offset of the first sample byte
  uint64_t max_total = 0;         // more sample bytes than this fail
  uint64_t copy_chunks = 0;       // chunks to copy inside the kernel
  // A stream header (a WAV's, a FLAC's STREAMINFO) already holds the exact
  // length: the input must yield this many sample bytes of output, unless
  // the run is stopped.
  bool announced = false;
  uint64_t announced_total = 0;
  // An output that can seek and whose header holds its length (WAV,
  // AIFF): the header is rewritten at the end, and for the whole frames in
  // it when the run fails.
  bool final_header = false;
  const Container* output = nullptr;  // the output's row
};

// `output_code` selects a row with a writer (formats/containers.h).
RunPlan plan_run(const ConvSettings& settings, const InputExtent& input,
                 const File& output, FormatCode output_code,
                 const OutputStart& start);

// Ends the run through fatal when there is no memory.
void allocate_buffers(const RunPlan& plan, RunResources& resources);

}  // namespace rpkt

#endif  // RPKT_DRIVER_RUN_PLAN_H_
