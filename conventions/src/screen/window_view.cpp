#include "screen/window_view.h"

#include <algorithm>

namespace conventions {

WindowView::WindowView(int screen_rows)
    : screen_rows_(screen_rows), width_(ScreenModel::COLUMNS), height_(screen_rows) {}

void WindowView::fit(int window_rows, int window_columns) {
  const int top_row = row_of(top_);
  width_ = std::clamp(window_columns, 1, ScreenModel::COLUMNS);
  folds_ = (ScreenModel::COLUMNS + width_ - 1) / width_;
  height_ = std::max(window_rows, 1);
  top_ = top_showing(first_line(top_row), first_line(top_row), first_line(top_row));
}

int WindowView::top_showing(int first, int last, int from) const {
  int top = from;
  if (last >= top + height_) top = last - height_ + 1;
  if (first < top) top = first;
  return std::clamp(top, 0, std::max(0, screen_rows_ * folds_ - height_));
}

int WindowView::print_lines_shown(int print_rows) const {
  return std::clamp(print_rows * folds_ - top_, 0, height_);
}

}  // namespace conventions
