// The zone rule: a comma separator pads to the next 14-column print zone,
// or ends the line where a whole zone no longer fits.
#pragma once

#include "printing/print_target.h"

namespace conventions {

// The blanks up to the next zone when they and one whole zone after them
// fit (always on a target of unlimited width); otherwise a line end,
// unless the line is still empty.
void next_zone(PrintTarget& target);

}  // namespace conventions
