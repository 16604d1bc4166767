#include "screen/terminal_writer.h"

#include <algorithm>
#include <cstdlib>

#include "screen/cp437.h"
#include "screen/cursor.h"

namespace conventions {
namespace {

// PC colour numbers to ANSI colour numbers: the PC counts blue as 1, ANSI red.
constexpr int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The moves and scrolls, none of them a byte that an output mode changes.
constexpr std::string_view TO_FIRST_COLUMN = "\x1b[G";
// To the next line's first column; at the scroll region's last line the
// region's lines move up first.
constexpr std::string_view TO_NEXT_LINE = "\033E";
// At the scroll region's first line: the region's lines move down.
constexpr std::string_view LINE_DOWN = "\033M";

}  // namespace

namespace {

// The window as the terminal says it is; a screen's size when it does not.
TerminalSize window_size(Terminal& terminal, int rows) {
  return terminal.size().value_or(TerminalSize{rows, ScreenModel::COLUMNS});
}

}  // namespace

TerminalWriter::TerminalWriter(Terminal& terminal, int rows, int cursor_row, int cursor_column)
    : terminal_(terminal),
      rows_(rows),
      view_(rows, window_size(terminal, rows).rows, window_size(terminal, rows).columns, cursor_row),
      row_(cursor_row),
      column_(cursor_column),
      shape_(CursorShape::HIDDEN) {}

void TerminalWriter::attached(const ScreenModel& model) { model_ = &model; }

void TerminalWriter::publish(bool changed) {
  if (changed) terminal_.set_restore_sequence(changes_.restore_sequence(terminal_.cursor_style()));
}

void TerminalWriter::cursor_style_found() { publish(changes_.cursor_shape_changed()); }

// Setting the scroll region homes the cursor.
void TerminalWriter::set_scroll_region(int bottom) {
  publish(changes_.scroll_region_set());
  send("\x1b[1;");
  send(std::to_string(bottom));
  send("r");
  region_bottom_ = bottom;
  row_ = 0;
  column_ = 0;
}

void TerminalWriter::start() {
  publish(changes_.cursor_visibility_set());
  send("\x1b[?25l");
  const int row = row_;
  const int column = column_;
  set_scroll_region(std::max(view_.print_lines_shown(rows_ - 1), 2));
  move_to(row, column);
  send_out();
}

void TerminalWriter::move_to_cursor(int cursor_row, int cursor_column) {
  const int line = view_.line(cursor_row, cursor_column);
  show_lines(line, line);
  move_to(view_.window_row(line), view_.window_column(cursor_column));
}

void TerminalWriter::finish(int cursor_row, int cursor_column) {
  move_to_cursor(cursor_row, cursor_column);
  send(changes_.restore_sequence(terminal_.cursor_style()));
  send_out();
}

void TerminalWriter::flush(int cursor_row, int cursor_column) {
  move_to_cursor(cursor_row, cursor_column);
  send_out();
}

void TerminalWriter::send_out() { terminal_.flush(); }

void TerminalWriter::note_cursor_shape() {
  // The style the terminal has is asked before the first change of it.
  if (!changes_.cursor_shape_changed()) terminal_.ask_cursor_style();
  publish(changes_.cursor_shape_set());
}

void TerminalWriter::set_cursor_shape(CursorShape shape) {
  shape_ = shape;
  publish(changes_.cursor_visibility_set());
  switch (shape) {
    case CursorShape::HIDDEN:
      send("\x1b[?25l");
      break;
    case CursorShape::UNDERLINE:
      note_cursor_shape();
      send("\x1b[4 q\x1b[?25h");
      break;
    case CursorShape::BLOCK:
      note_cursor_shape();
      send("\x1b[2 q\x1b[?25h");
      break;
  }
}

void TerminalWriter::redraw_screen() {
  if (model_ != nullptr) redraw_screen(model_->row(), model_->row());
}

void TerminalWriter::redraw_screen(int first_row, int last_row) {
  if (model_ == nullptr) return;
  const ScreenModel& model = *model_;
  if (auto size = terminal_.size()) view_.fit(size->rows, size->columns);
  const int kept = view_.top_showing(view_.first_line(first_row), view_.last_line(last_row), view_.top());
  const int cursor = view_.line(model.row(), model.column());
  view_.set_top(view_.top_showing(cursor, cursor, kept));
  send("\x1b[0m\x1b[2J\x1b[?25l");
  attribute_ = -1;
  // A region of one line cannot be set; one of two lines is never
  // scrolled, and keeps the moves inside it.
  set_scroll_region(std::max(view_.print_lines_shown(model.print_rows()), 2));
  draw_lines(1, view_.height());
  if (shape_ != CursorShape::HIDDEN) set_cursor_shape(shape_);
  flush(model.row(), model.column());
}

void TerminalWriter::show_lines(int first, int last) {
  if (view_.shows(first) && view_.shows(last)) return;
  shift_view(view_.top_showing(first, last, view_.top()));
}

// The lines that stay in view move with the terminal's own scrolling; the
// others are drawn from the model.
void TerminalWriter::shift_view(int top) {
  const int by = top - view_.top();
  const int height = view_.height();
  view_.set_top(top);
  if (by == 0) return;
  if (std::abs(by) >= height || height < 2) {
    repaint(1, height);
    return;
  }
  if (region_bottom_ != height) set_scroll_region(height);
  plain_attribute();
  if (by > 0) {
    scroll_lines(by);
    draw_lines(height - by + 1, height);
  } else {
    move_to(1, column_ == 0 || wrap_pending_ ? 1 : column_);
    for (int k = 0; k < -by; ++k) send(LINE_DOWN);
    draw_lines(1, -by);
  }
}

// `count` lines up at the scroll region's last line, the cursor to its
// first column, where the next text nearly always goes.
void TerminalWriter::scroll_lines(int count) {
  if (row_ != region_bottom_) move_to(region_bottom_, 1);
  for (int k = 0; k < count; ++k) send(TO_NEXT_LINE);
  column_ = 1;
  wrap_pending_ = false;
}

void TerminalWriter::draw_lines(int first, int last) {
  if (model_ == nullptr) return;
  for (int window_row = first; window_row <= last; ++window_row) {
    const int line = view_.top() + window_row - 1;
    const int row = view_.row_of(line);
    if (row > rows_) break;
    const int end = std::min(view_.first_column_of(line) + view_.width(), ScreenModel::COLUMNS + 1);
    // Each run of cells the program showed; the rest stay blank.
    for (int column = view_.first_column_of(line); column < end;) {
      int run_end = column;
      while (run_end < end && !model_->cell(row, run_end).unknown) ++run_end;
      if (run_end > column) draw(row, column, &model_->cell(row, column), run_end - column);
      column = run_end + 1;
    }
  }
}

void TerminalWriter::repaint(int first, int last) {
  plain_attribute();
  for (int window_row = first; window_row <= last; ++window_row) {
    move_to(window_row, 1);
    send("\x1b[2K");
  }
  draw_lines(first, last);
}

void TerminalWriter::move_to(int row, int column) {
  if (row == row_ && column == column_ && !wrap_pending_) return;
  if (row_ != 0 && column == 1 && row == row_) {
    send(TO_FIRST_COLUMN);
  } else if (row_ != 0 && column == 1 && row == row_ + 1 && row_ < region_bottom_) {
    // Inside the scroll region, above its last line: nothing scrolls.
    send(TO_NEXT_LINE);
  } else {
    send("\x1b[");
    send(std::to_string(row));
    send(";");
    send(std::to_string(column));
    send("H");
  }
  row_ = row;
  column_ = column;
  wrap_pending_ = false;
}

void TerminalWriter::use_attribute(std::uint8_t attribute) {
  if (attribute == attribute_) return;
  if (attribute_ == -1) publish(changes_.colours_set());
  attribute_ = attribute;
  int foreground = attribute & 7;
  bool bright = (attribute & 8) != 0;
  int background = (attribute >> 4) & 7;
  bool blink = (attribute & 128) != 0;
  send("\x1b[0");
  if (bright) send(";1");
  if (blink) send(";5");
  send(";");
  send(std::to_string((bright ? 90 : 30) + ANSI_OF_PC[foreground]));
  send(";");
  send(std::to_string(40 + ANSI_OF_PC[background]));
  send("m");
}

// The terminal's own colours, for lines that are blank before they are drawn.
void TerminalWriter::plain_attribute() {
  send("\x1b[0m");
  attribute_ = -1;
}

void TerminalWriter::cells_drawn(int row, int column, const Cell* cells, int count) {
  show_lines(view_.line(row, column), view_.line(row, column + count - 1));
  draw(row, column, cells, count);
}

void TerminalWriter::draw(int row, int column, const Cell* cells, int count) {
  for (int k = 0; k < count;) {
    const int line = view_.line(row, column + k);
    const int window_column = view_.window_column(column + k);
    const int on_line = std::min(count - k, view_.width() - window_column + 1);
    if (view_.shows(line)) {
      move_to(view_.window_row(line), window_column);
      for (int j = k; j < k + on_line; ++j) {
        use_attribute(cells[j].attribute);
        send(cp437_utf8(cells[j].code));
      }
      column_ += on_line;
      if (column_ > view_.width()) {
        // The terminal's own cursor now waits at the line's end for a wrap.
        column_ = view_.width();
        wrap_pending_ = true;
      }
    }
    k += on_line;
  }
}

void TerminalWriter::scrolled_up(int /*top*/, int bottom, std::uint8_t attribute) {
  // The rows of the region that are in view move up with the terminal's
  // own scrolling; the new row takes the current background.
  const int lines = view_.print_lines_shown(bottom);
  if (lines == 0) return;
  const int by = view_.folds();
  if (lines < 2 || by >= lines) {
    repaint(1, lines);
    return;
  }
  if (region_bottom_ != lines) set_scroll_region(lines);
  // Rows that come into view from below are drawn from the model.
  const bool from_below = view_.print_rows_go_below(bottom);
  if (from_below) {
    plain_attribute();
  } else {
    use_attribute(attribute);
  }
  scroll_lines(by);
  if (from_below) draw_lines(lines - by + 1, lines);
}

void TerminalWriter::rows_cleared(int top, int bottom, std::uint8_t attribute) {
  use_attribute(attribute);
  for (int line = view_.first_line(top); line <= view_.last_line(bottom); ++line) {
    if (!view_.shows(line)) continue;
    move_to(view_.window_row(line), 1);
    send("\x1b[2K");
  }
}

void TerminalWriter::beeped() { send("\a"); }

}  // namespace conventions
