// The pause after an error report or a break, when a person sits at the console.
#pragma once

namespace conventions {

// "Hit any key to return to system", a short fixed delay, then one key
// read and not shown; nothing when standard input or output is redirected.
void end_pause();

}  // namespace conventions
