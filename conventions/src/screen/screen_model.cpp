/*
 * Applies text and control codes to a grid of cells and tells the listener what changed on the
 * screen. write() hands control codes to control() and runs of other codes to draw_run(), which
 * needs each run to fit on the current row. A full row leaves the cursor at column 81, and the
 * wrap happens only when another symbol is drawn. Scrolling and clearing leave the last row alone.
 */
#include "screen/screen_model.h"

#include <algorithm>

#include "conventions/console.h"

namespace conventions {
namespace {

// Codes outside these ranges, such as 8 and 27, are drawn as symbols.
bool is_control(std::uint8_t code) {
  return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
}

}  // namespace

// rows_ is declared before row_, so the clamp sees the corrected count. The listener is called
// from here and must not be null.
ScreenModel::ScreenModel(int rows, int cursor_row, int cursor_column, ScreenListener* listener)
    : rows_(std::max(rows, 2)),
      row_(std::clamp(cursor_row, 1, rows_)),
      column_(std::clamp(cursor_column, 1, COLUMNS)),
      cells_(static_cast<std::size_t>(rows_ * COLUMNS), Cell{32, 7, true}),
      listener_(listener) {
  // A cursor found on the last row starts one row up; the print region
  // moves up once at the first operation to make room.
  if (row_ == rows_) {
    row_ = print_rows();
    scroll_before_first_operation_ = true;
  }
  listener_->attached(*this);
}

const Cell& ScreenModel::cell(int row, int column) const {
  return cells_[(row - 1) * COLUMNS + (column - 1)];
}

void ScreenModel::first_operation() {
  // The flag is cleared before the scroll, so the delayed move happens once.
  if (!scroll_before_first_operation_) return;
  scroll_before_first_operation_ = false;
  std::move(cells_.begin() + COLUMNS, cells_.begin() + print_rows() * COLUMNS, cells_.begin());
  std::fill_n(cells_.begin() + (print_rows() - 1) * COLUMNS, COLUMNS, Cell{32, attribute_});
  ++scroll_count_;
  listener_->scrolled_up(1, print_rows(), attribute_);
}

void ScreenModel::write(std::string_view bytes) {
  first_operation();
  const auto* codes = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (is_control(codes[i])) {
      control(codes[i]);
      ++i;
      continue;
    }
    // A run of printable codes that fall on the current row goes out at once.
    if (column_ > COLUMNS) advance_line();
    std::size_t end = i;
    // At column 78 the room is 3; a longer run continues on the next row in the next pass.
    std::size_t room = static_cast<std::size_t>(COLUMNS - column_ + 1);
    while (end < bytes.size() && end - i < room && !is_control(codes[end])) ++end;
    draw_run(codes + i, static_cast<int>(end - i));
    i = end;
  }
}

void ScreenModel::draw_symbol(std::uint8_t code) {
  first_operation();
  if (column_ > COLUMNS) advance_line();
  draw_run(&code, 1);
}

void ScreenModel::draw_run(const std::uint8_t* codes, int count) {
  run_.clear();
  for (int k = 0; k < count; ++k) {
    Cell cell{codes[k], attribute_};
    at(row_, column_ + k) = cell;
    run_.push_back(cell);
  }
  // The cells are stored before the listener is told, since it may redraw lines from the model.
  // The run's buffer is reused by the next draw.
  listener_->cells_drawn(row_, column_, run_.data(), count);
  column_ += count;
}

void ScreenModel::advance_line() {
  first_operation();
  column_ = 1;
  line_feed();
}

void ScreenModel::carriage_return() {
  first_operation();
  column_ = 1;
}

void ScreenModel::line_feed() {
  first_operation();
  if (row_ < print_rows()) {
    ++row_;
    return;
  }
  // On the last print row the text moves and the cursor stays. With 25 rows, cells 80 to 1919 move
  // to the front and row 24 becomes blank.
  std::move(cells_.begin() + COLUMNS, cells_.begin() + print_rows() * COLUMNS, cells_.begin());
  std::fill_n(cells_.begin() + (print_rows() - 1) * COLUMNS, COLUMNS, Cell{32, attribute_});
  ++scroll_count_;
  listener_->scrolled_up(1, print_rows(), attribute_);
}

void ScreenModel::clear() {
  first_operation();
  std::fill_n(cells_.begin(), print_rows() * COLUMNS, Cell{32, attribute_});
  listener_->rows_cleared(1, print_rows(), attribute_);
  row_ = 1;
  column_ = 1;
}

void ScreenModel::set_attribute(std::uint8_t attribute) {
  first_operation();
  attribute_ = attribute;
}

void ScreenModel::set_cursor(int row, int column) {
  row_ = std::clamp(row, 1, print_rows());
  // Column 81 is allowed, so that a pending wrap can be set again.
  column_ = std::clamp(column, 1, COLUMNS + 1);
}

void ScreenModel::control(std::uint8_t code) {
  switch (code) {
    case 7:
      listener_->beeped();
      break;
    case 9: {
      const std::uint8_t blank = 32;
      // The test follows the drawing, so a tab already on a stop still draws.
      do {
        draw_symbol(blank);
      } while ((column_ - 1) % TAB_STOP != 0);
      break;
    }
    case 10:
    // Either code alone advances a whole line, so 13 followed by 10 moves down two.
    case 13:
      advance_line();
      break;
    case 11:
      row_ = 1;
      column_ = 1;
      break;
    case 12:
      clear();
      break;
    case 28:
      // From column 80 or 81 the cursor goes to the next row's start, but on the last print row it
      // stays: cursor moves do not scroll.
      if (column_ < COLUMNS) {
        ++column_;
      } else if (row_ < print_rows()) {
        ++row_;
        column_ = 1;
      }
      break;
    case 29:
      if (column_ > 1) {
        // From column 81 this gives 80, dropping the pending wrap.
        column_ = std::min(column_ - 1, COLUMNS);
      } else if (row_ > 1) {
        --row_;
        column_ = COLUMNS;
      }
      break;
    case 30:
      if (row_ > 1) --row_;
      break;
    case 31:
      if (row_ < print_rows()) ++row_;
      break;
    default:
      break;
  }
}

}  // namespace conventions
