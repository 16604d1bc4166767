// What the console does when standard output is broken.
#pragma once

#include "conventions/run_time_error.h"

namespace conventions {

// What a print item to the console does when standard output is broken:
// a write that failed ("Disk full", "Device I/O error") is the run-time
// error of the item at `where`; an output that has gone ends a program whose
// output is its work quietly, and otherwise lets the item drop.
void standard_output_broken(Where where);

}  // namespace conventions
