/*
 * Folds the fixed 80-column screen onto a window's lines, clamping each computed top to
 * 0..last_top().
 */
#include "screen/window_view.h"

#include <algorithm>

namespace conventions {

WindowView::WindowView(int screen_rows, int window_rows, int window_columns, int found_row)
    : screen_rows_(screen_rows) {
  // Comes first, as the lines below read the height and folds it sets.
  fit(window_rows, window_columns);
  const int row = std::clamp(found_row, 1, std::min(screen_rows, height_));
  top_ = std::clamp(first_line(row) - (row - 1), 0, last_top());
}

// The top row is taken before folds_ changes, since row_of() divides by it.
void WindowView::fit(int window_rows, int window_columns) {
  const int top_row = row_of(top_);
  width_ = std::clamp(window_columns, 1, ScreenModel::COLUMNS);
  folds_ = (ScreenModel::COLUMNS + width_ - 1) / width_;
  height_ = std::max(window_rows, 1);
  top_ = std::clamp(first_line(top_row), 0, last_top());
}

// `first` is tested last, so it wins when the range exceeds the height.
int WindowView::top_showing(int first, int last, int from) const {
  int top = from;
  if (last >= top + height_) top = last - height_ + 1;
  if (first < top) top = first;
  return std::clamp(top, 0, last_top());
}

// 24 rows of 2 folds from top 30 leave 18 lines.
int WindowView::print_lines_shown(int print_rows) const {
  return std::clamp(print_rows * folds_ - top_, 0, height_);
}

}  // namespace conventions
