// The screen's cursor as the keyboard side and the terminal writer see it.
// Types only: the screen model, its writer and the console above use them.
#pragma once

namespace conventions {

// Rows 1 to 24 of the print region, columns 1 to 81 (81: a wrap is pending).
struct CursorPosition {
  int row = 1;
  int column = 1;
};

enum class CursorShape { HIDDEN, UNDERLINE, BLOCK };

}  // namespace conventions
