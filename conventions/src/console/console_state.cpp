#include "console/console_state.h"

#include <utility>

namespace conventions {

void ConsoleState::start(Terminal& terminal) {
  redirected_.start();
  if (terminal.shows_screen()) {
    int rows = 25;
    if (auto size = terminal.size()) rows = size->rows;
    if (rows < 2) rows = 2;
    // A terminal that does not say where its cursor is: start on its last
    // row, which scrolls once and so never draws over what is there.
    auto cursor = terminal.ask_cursor_position().value_or(std::pair<int, int>{rows, 1});
    screen_ = std::make_unique<ScreenConsole>(terminal, rows, cursor.first, cursor.second);
    in_use_ = screen_.get();
  } else if (terminal.output_is_terminal()) {
    dumb_terminal_ = std::make_unique<DumbTerminalConsole>(terminal);
    in_use_ = dumb_terminal_.get();
  }
}

void ConsoleState::finish() {
  in_use_->finish();
  in_use_ = &redirected_;
  screen_.reset();
  dumb_terminal_.reset();
}

}  // namespace conventions
