// What a failure of a kInputDetail text (common/texts.h) adds after the
// input's name where failures are told in detail: the container and the
// reason a library gave for refusing the input, as in
//   reading the input file header failed: take.w64 (W64: File is empty)
//
// A reader notes the detail just before it ends the run through fatal; the
// driver's failure line (driver/failure_text.h) prints it in parentheses,
// converted as a name is, and prints nothing there while none is noted.
// Each thread keeps its own detail, and each run forgets the one before it
// as it starts; an empty detail is none.
#ifndef RPKT_COMMON_FAILURE_DETAIL_H_
#define RPKT_COMMON_FAILURE_DETAIL_H_

#include <string_view>

namespace rpkt {

void note_failure_detail(std::string_view detail);

}  // namespace rpkt

#endif  // RPKT_COMMON_FAILURE_DETAIL_H_
