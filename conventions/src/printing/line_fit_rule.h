// The line-fit rule: an item that does not fit on what is left of the line
// goes to a new line first.
#pragma once

#include <cstddef>

#include "printing/print_target.h"

namespace conventions {

// Whether an item of `item_length` bytes fits on the target's line from its
// column: always on a target of unlimited width, otherwise when it is
// shorter than 256 bytes and the columns left hold it. An empty item fits
// anywhere.
bool fits_on_line(const PrintTarget& target, std::size_t item_length);

// Ends the target's line in front of an item that does not fit, unless the
// line is still empty: an item at column 0 is written anyway.
void make_room_on_line(PrintTarget& target, std::size_t item_length);

}  // namespace conventions
