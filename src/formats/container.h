// One row for each container the tool reads: headerless samples, WAV and
// RF64, FLAC, AIFF. A row holds what sets the container apart from the
// others: the extension codes that select it, its signature among an
// input's first bytes, its reader (the header and its tags, then the
// samples), its writer where it has one, and the texts its failures print.
// The driver, the output naming and the plan ask the table (containers.h)
// and call a row's hooks; they never compare a code with a container's.
//
// Every row has read_header; any other hook that a row leaves null has
// the plain meaning its comment gives: the samples are the file's own
// bytes, the output starts with them, nothing is done at the end. A row
// without write_header is read only: an output name of its codes ends
// the run with kOutputExtension. The hooks end the run through fatal,
// with the row's texts or the run's own, as the functions they stand
// for do.
//
// A decoder or encoder that a row keeps for the run is held in the row's
// member of the run's ContainerSides, which every hook is given and the
// row's release gives back. A reader that refuses an input for its coding
// may hand it to another row's decoder, and names that row in the sides.
#ifndef RPKT_FORMATS_CONTAINER_H_
#define RPKT_FORMATS_CONTAINER_H_

#include <cstddef>
#include <cstdint>

#include "common/settings.h"
#include "common/texts.h"
#include "formats/flac/flac_side.h"
#include "formats/input_head.h"
#include "formats/sndfile/sndfile_side.h"
#include "formats/tags/tags.h"
#include "formats/written_side.h"
#include "platform/file.h"

namespace rpkt {

struct Container;

// What the rows keep for one run, each row's decoder or encoder in a
// member of its own, from its side's resolution until its release.
struct ContainerSides {
  FlacSides flac;
  SndfileSides sndfile;  // every libsndfile row's, and a hand-over's
  // The row that reads the input's samples when its own row's reader
  // handed the input over to it (a WAV coding that libsndfile decodes);
  // null when the input's row reads them.
  const Container* taken_by = nullptr;
};

// A row's text that it has none of.
constexpr Text kNoText = Text::kCount;

// What a container's failures print, each concerning the input.
struct ContainerTexts {
  Text header;     // a header that cannot be read
  Text format;     // samples in an encoding that is not read
  Text rate;       // a rate that is not taken
  Text cut_short;  // data that ends before the length its header gives
};

struct Container {
  // How the code and the manual call it: "WAV".
  const char* name;
  // The extension codes that select it (formats/extension_table.h); an
  // input told by its signature takes the first.
  const FormatCode* codes;
  size_t code_count;
  // True when an input's first bytes carry its signature; null for a
  // container that has none and is chosen by its extension alone.
  bool (*signed_by)(const InputHead& head);

  // The reader. read_header fills the input side of an input of `code`,
  // freshly opened, reading after the bytes of `head` (input_head.h),
  // which it empties or gives back to the file; adds the input's tags to
  // `tags`; and returns the data length, as resolve_input_side does.
  DataLength (*read_header)(ConvSettings& settings, FormatCode code,
                            File& input, ContainerSides& sides, Tags& tags,
                            InputHead& head);
  // Decoded sample bytes, read as file_read_into reads; null when the
  // samples are the file's bytes from where read_header left it.
  Transfer (*read_samples)(ContainerSides& sides, uint8_t* into, size_t count);
  // After the last read_samples: true when the samples ended at a
  // failure rather than at their end, with the text it ends the run with
  // in `failure`.
  bool (*read_failed)(const ContainerSides& sides, Text& failure);

  // The writer. require_writer runs before the output is created, so that
  // a writer this build lacks leaves no empty file; null when it is there.
  void (*require_writer)();
  // Fills the output side of `code` and writes what goes before the
  // samples, as resolve_output_side does; null for a read-only container.
  void (*write_header)(ConvSettings& settings, FormatCode code, File& output,
                       ContainerSides& sides, const OutputStart& start,
                       const Tags& tags);
  // The output describes itself ahead of its samples: held back on a pipe
  // to go out with them, and on a stream holding the exact length.
  bool has_header;
  // Sample bytes encoded on the way, written as file_write_from writes;
  // null when they go to the file as they are.
  Transfer (*write_samples)(ContainerSides& sides, const uint8_t* from,
                            size_t count);
  // Bytes before the first sample byte of the file; null for 0.
  size_t (*header_size)(const ConvSettings& settings);
  // The most sample bytes the output holds; null for no limit.
  uint64_t (*max_data_length)(const ConvSettings& settings);
  // After the last chunk of a run that did not fail: completes the output
  // of `data_length` sample bytes. Null when there is nothing to do.
  void (*finish)(const ConvSettings& settings, File& output,
                 ContainerSides& sides, uint64_t data_length, const Tags& tags,
                 const OutputStart& start);
  // A run that fails with an output that can seek: the header for the
  // `data_length` sample bytes of whole frames kept, quietly (false when
  // it does not go out). Null when the header holds no length to mend.
  bool (*end_failed_run)(const ConvSettings& settings, File& output,
                         uint64_t data_length);

  // Gives back what the row keeps in `sides` for the run, at its end or
  // at a failure, before the files are closed; an output still open is
  // completed quietly. Null when it keeps nothing there.
  void (*release)(ContainerSides& sides);

  ContainerTexts texts;
};

}  // namespace rpkt

#endif  // RPKT_FORMATS_CONTAINER_H_
