/*
 * Keeps an edited line on the screen by counting cells from a remembered start. Drawing may
 * scroll, so the start is corrected before the cursor is placed.
 */
#include "console/typed_line_view.h"

#include <algorithm>
#include <cstdint>

#include "conventions/console.h"

namespace conventions {

TypedLineView::TypedLineView(ScreenModel& screen)
    : screen_(screen), start_{screen.row(), screen.column()}, scrolls_(screen.scroll_count()) {}

void TypedLineView::show(const std::string& line, std::size_t cursor) {
  std::size_t same = 0;
  while (same < line.size() && same < shown_.size() && line[same] == shown_[same]) ++same;
  if (same < std::max(line.size(), shown_.size())) {
    const CursorPosition from = place(same, true);
    screen_.set_cursor(from.row, from.column);
    for (std::size_t i = same; i < line.size(); ++i) screen_.draw_symbol(static_cast<std::uint8_t>(line[i]));
    // Blanks cover what a shorter line leaves behind: from "ABCD" to "AB", two of them.
    for (std::size_t i = line.size(); i < shown_.size(); ++i) screen_.draw_symbol(' ');
    shown_ = line;
    follow_scrolling();
  }
  const CursorPosition at = place(cursor, cursor == line.size());
  screen_.set_cursor(at.row, at.column);
}

CursorPosition TypedLineView::place(std::size_t offset, bool pending_wrap) const {
  // From column 79, offset 2 is cell 80: column 1 of the next row, or column 81 of the start row
  // with `pending_wrap`.
  long cell = start_.column - 1 + static_cast<long>(offset);
  long row = start_.row + cell / SCREEN_WIDTH;
  long column = cell % SCREEN_WIDTH + 1;
  if (pending_wrap && column == 1 && cell > 0) {
    --row;
    column = SCREEN_WIDTH + 1;
  }
  // A start that scrolled off the top is held at row 1.
  return {static_cast<int>(std::max(row, 1L)), static_cast<int>(column)};
}

void TypedLineView::follow_scrolling() {
  long now = screen_.scroll_count();
  start_.row -= static_cast<int>(now - scrolls_);
  scrolls_ = now;
}

}  // namespace conventions
