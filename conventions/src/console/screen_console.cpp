/*
 * Draws on the screen model, which the writer mirrors to the terminal, and answers the terminal's
 * calls to redraw.
 */
#include "console/screen_console.h"

#include <algorithm>

namespace conventions {

ScreenConsole::ScreenConsole(Terminal& terminal, int rows, int cursor_row, int cursor_column)
    : terminal_(terminal),
      writer_(terminal, rows, cursor_row, cursor_column),
      model_(rows, cursor_row, cursor_column, &writer_),
      output_(model_) {
  writer_.start();
  terminal_.set_listener(this);
}

// The terminal holds a plain pointer to this console, so it is taken back before the writer and
// the model are destroyed.
ScreenConsole::~ScreenConsole() { terminal_.set_listener(nullptr); }

void ScreenConsole::write_straight(std::string_view text) {
  for (const char c : text) model_.draw_symbol(static_cast<std::uint8_t>(c));
}

void ScreenConsole::straight_line_end() {
  model_.carriage_return();
  model_.line_feed();
}

void ScreenConsole::show_typed_line(const std::string& line, std::size_t cursor) {
  if (!typed_line_) typed_line_.emplace(model_);
  typed_line_->show(line, cursor);
}

void ScreenConsole::refuse_key() {
  const char bell = '\a';
  output_.put(std::string_view(&bell, 1));
  output_.end_item();
}

void ScreenConsole::redraw_screen() {
  int first = model_.row();
  int last = model_.row();
  // A typed line can reach beyond the cursor's row: cursor on 5, line on 4 to 6, gives 4 to 6.
  if (typed_line_) {
    first = std::min(first, typed_line_->first_row());
    last = std::max(last, typed_line_->last_row());
  }
  writer_.redraw_screen(first, last);
}

}  // namespace conventions
