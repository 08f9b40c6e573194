// The table of containers: every row of container.h, in the order their
// signatures are tried.
//
// Each extension code selects at most one row and each row's codes are
// in the extension table; no two signatures accept the same bytes, so
// the order decides nothing. Adding a container is its folder under
// formats/, its codes in the extension table, and its row here.
#ifndef RPKT_FORMATS_CONTAINERS_H_
#define RPKT_FORMATS_CONTAINERS_H_

#include <cstddef>

#include "common/settings.h"
#include "formats/container.h"
#include "formats/input_head.h"

namespace rpkt {

struct ContainerTable {
  const Container* const* rows;
  size_t size;
  const Container* const* begin() const { return rows; }
  const Container* const* end() const { return rows + size; }
};

ContainerTable containers();

// The row that `code` selects, or nullptr for a code of none.
const Container* container_for(FormatCode code);

// The row that reads the samples of an input of `code` resolved into
// `sides`: the code's own, or the one its reader handed the input to.
const Container* reading_row(FormatCode code, const ContainerSides& sides);

// The row whose signature the bytes of `head` carry, or nullptr.
const Container* container_by_signature(const InputHead& head);

}  // namespace rpkt

#endif  // RPKT_FORMATS_CONTAINERS_H_
