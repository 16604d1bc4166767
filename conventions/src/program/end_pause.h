// The pause after an error report or a break, when a person sits at the console.
#pragma once

namespace conventions {

// "Hit any key to return to system", a short fixed delay, then one key
// read and not shown; nothing when standard input or output is redirected.
// True when that key was the quit key, Ctrl-\: the program then ends with
// QUIT_EXIT_CODE.
bool end_pause();

}  // namespace conventions
