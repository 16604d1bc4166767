// What the console does when standard output is broken.
#pragma once

#include "conventions/run_time_error.h"

namespace conventions {

// What a print operation on the console does when standard output is
// broken: a write that failed ("Disk full", "Device I/O error") is the
// run-time error of the operation at `where`; an output that has gone ends a
// program whose output is its work quietly, and otherwise lets the operation
// drop.
void standard_output_broken(Where where);

// A write of standard output that failed is the run-time error of the call
// at `where`.
void fail_if_output_failed(Where where);

}  // namespace conventions
