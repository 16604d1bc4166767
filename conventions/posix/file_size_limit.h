// A largest file size set on the process (as `ulimit -f` sets it): a write
// past it is a write that fails, and the program reports it, where the
// system would otherwise end the program with SIGXFSZ and no word.
#pragma once

namespace conventions {

// From now on a write past the limit takes what fits and then fails with
// EFBIG, which the file side reports as a full disk. Called once at start,
// before the signal handlers are set, which leave an ignored signal ignored.
void let_writes_past_the_file_size_limit_fail();

}  // namespace conventions
