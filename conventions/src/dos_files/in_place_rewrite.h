// The rewrite in place of a file opened replacing that no new file can take
// the place of: the new content is held until the close, then written so
// that the room it needs is taken before the first byte of the file changes.
#pragma once

#include <optional>

#include "conventions/run_time_error.h"
#include "dos_files/file_table.h"

namespace conventions {

// Moves the transfer buffer's bytes to the held content. Returns error 7
// when memory runs out, none otherwise.
std::optional<ErrorNumber> hold_output(OutputText& output, HeldUntilClose& held);

// Writes the held content, with what is left in the buffer, over the file
// open under `handle`:
//   1. the bytes beyond the old end first; where the disk cannot take them
//      the file is cut back to its old length, as it was;
//   2. the bytes over the old ones;
//   3. the file cut to the new length.
// A failure in 2 or 3 puts the old bytes back, which are read first where
// the handle may read. Returns the error, if any; never raises.
std::optional<ErrorNumber> rewrite_in_place(int handle, OutputText& output, HeldUntilClose& held);

}  // namespace conventions
