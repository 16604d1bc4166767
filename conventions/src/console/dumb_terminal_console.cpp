/*
 * Sends report text, line ends and the beep for a refused key to one output, each closed as an
 * item.
 */
#include "console/dumb_terminal_console.h"

namespace conventions {

void DumbTerminalConsole::write_straight(std::string_view text) {
  output_.put_symbols(text);
  output_.end_item();
}

void DumbTerminalConsole::straight_line_end() {
  output_.line_end();
  output_.end_item();
}

void DumbTerminalConsole::refuse_key() {
  output_.beep();
  output_.end_item();
}

}  // namespace conventions
