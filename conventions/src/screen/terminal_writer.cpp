#include "screen/terminal_writer.h"

#include <algorithm>

#include "screen/cp437.h"
#include "screen/cursor.h"

namespace conventions {
namespace {

// PC colour numbers to ANSI colour numbers: the PC counts blue as 1, ANSI red.
constexpr int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

TerminalWriter::TerminalWriter(Terminal& terminal, int rows, int cursor_row, int cursor_column)
    : port_(terminal), rows_(rows), row_(cursor_row), column_(cursor_column), shape_(CursorShape::HIDDEN) {}

TerminalWriter::~TerminalWriter() {
  if (model_ != nullptr) port_.set_listener(nullptr);
}

void TerminalWriter::attached(const ScreenModel& model) {
  model_ = &model;
  port_.set_listener(this);
}

void TerminalWriter::publish(bool changed) {
  if (changed) port_.set_restore_sequence(changes_.restore_sequence(port_.cursor_style()));
}

void TerminalWriter::cursor_style_found() { publish(changes_.cursor_shape_changed()); }

void TerminalWriter::send_scroll_region() {
  publish(changes_.scroll_region_set());
  send("\x1b[1;");
  send(std::to_string(rows_ - 1));
  send("r");
}

void TerminalWriter::start() {
  // Setting the scroll region homes the cursor, so it is put back after.
  publish(changes_.cursor_visibility_set());
  send("\x1b[?25l");
  send_scroll_region();
  int row = row_;
  int column = column_;
  row_ = 0;
  move_to(row, column);
  send_out();
}

void TerminalWriter::finish(int cursor_row, int cursor_column) {
  move_to(cursor_row, cursor_column > 80 ? 80 : cursor_column);
  send(changes_.restore_sequence(port_.cursor_style()));
  send_out();
}

void TerminalWriter::flush(int cursor_row, int cursor_column) {
  move_to(cursor_row, cursor_column > 80 ? 80 : cursor_column);
  send_out();
}

void TerminalWriter::send_out() { port_.flush(); }

void TerminalWriter::note_cursor_shape() {
  // The style the terminal has is asked before the first change of it.
  if (!changes_.cursor_shape_changed()) port_.ask_cursor_style();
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
  if (model_ == nullptr) return;
  const ScreenModel& model = *model_;
  int shown_rows = model.rows();
  if (auto size = port_.size()) shown_rows = std::min(shown_rows, size->rows);
  send("\x1b[0m\x1b[2J\x1b[?25l");
  attribute_ = -1;
  send_scroll_region();
  for (int row = 1; row <= shown_rows; ++row) {
    // Each run of cells the program showed; the rest stay cleared.
    for (int column = 1; column <= ScreenModel::COLUMNS;) {
      int end = column;
      while (end <= ScreenModel::COLUMNS && !model.cell(row, end).unknown) ++end;
      if (end > column) {
        // Placed by position: a line feed from the print region's last row
        // would scroll the region.
        row_ = 0;
        cells_drawn(row, column, &model.cell(row, column), end - column);
      }
      column = end + 1;
    }
  }
  if (shape_ != CursorShape::HIDDEN) set_cursor_shape(shape_);
  flush(model.row(), model.column());
}

void TerminalWriter::move_to(int row, int column) {
  if (row == row_ && column == column_ && !wrap_pending_) return;
  if (row_ != 0 && column == 1 && (row == row_ || row == row_ + 1)) {
    // A line end costs no more than the two bytes it would in a file.
    send(row == row_ ? "\r" : "\r\n");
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

void TerminalWriter::cells_drawn(int row, int column, const Cell* cells, int count) {
  move_to(row, column);
  for (int k = 0; k < count; ++k) {
    use_attribute(cells[k].attribute);
    send(cp437_utf8(cells[k].code));
  }
  column_ += count;
  if (column_ > 80) {
    // The terminal's own cursor now waits at column 80 for a wrap.
    column_ = 80;
    wrap_pending_ = true;
  }
}

void TerminalWriter::scrolled_up(int /*top*/, int bottom, std::uint8_t attribute) {
  // A line feed on the region's last row scrolls just the region; the new
  // row takes the current background.
  use_attribute(attribute);
  if (row_ != bottom) {
    int column = (row_ == 0 || wrap_pending_) ? 1 : column_;
    move_to(bottom, column);
  }
  send("\n");
  wrap_pending_ = false;
}

void TerminalWriter::rows_cleared(int top, int bottom, std::uint8_t attribute) {
  use_attribute(attribute);
  for (int row = top; row <= bottom; ++row) {
    move_to(row, 1);
    send("\x1b[2K");
  }
}

void TerminalWriter::beeped() { send("\a"); }

}  // namespace conventions
