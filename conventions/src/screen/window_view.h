// Where the screen shows in the terminal's window. The screen keeps its 80
// columns and the rows it was found with, whatever the window's size: in a
// window narrower than 80 columns every row is folded onto as many of the
// window's lines as 80 columns need, and a window with fewer lines than the
// folded screen shows the part of it that holds what the program works on.
// Pure: lines and rows only.
#pragma once

#include <algorithm>

#include "screen/screen_model.h"

namespace conventions {

class WindowView {
 public:
  // The screen as it is found in a window of `window_rows` lines of
  // `window_columns` columns, with the cursor on line `found_row`: the row
  // of that number starts on that line (every row on the line of its number
  // in a window of 80 columns or more).
  WindowView(int screen_rows, int window_rows, int window_columns, int found_row);

  // The window is now `window_rows` lines of `window_columns` columns; the
  // row at the window's top stays there where it can.
  void fit(int window_rows, int window_columns);

  int width() const { return width_; }    // columns of a line
  int folds() const { return folds_; }    // lines of a row
  int height() const { return height_; }  // lines of the window
  int top() const { return top_; }        // the folded screen's line at the window's top, from 0
  void set_top(int top) { top_ = top; }

  // The folded screen's line (from 0) of the cell at (row, column); column
  // 81, a pending wrap, is that of column 80.
  int line(int row, int column) const {
    return first_line(row) + (std::min(column, ScreenModel::COLUMNS) - 1) / width_;
  }
  int first_line(int row) const { return (row - 1) * folds_; }
  int last_line(int row) const { return row * folds_ - 1; }
  bool shows(int line) const { return line >= top_ && line < top_ + height_; }
  // Where a line and a column show in the window, counted from 1.
  int window_row(int line) const { return line - top_ + 1; }
  int window_column(int column) const { return (std::min(column, ScreenModel::COLUMNS) - 1) % width_ + 1; }
  // The row and the first column of a line.
  int row_of(int line) const { return line / folds_ + 1; }
  int first_column_of(int line) const { return line % folds_ * width_ + 1; }

  // The top at which lines `first` to `last` show, moved as little as may
  // be from `from`; when they cannot all show, `first` does.
  int top_showing(int first, int last, int from) const;
  // How many of the window's lines, from its top, show rows 1 to
  // `print_rows`; and whether those rows go on below the window.
  int print_lines_shown(int print_rows) const;
  bool print_rows_go_below(int print_rows) const { return print_rows * folds_ - top_ > height_; }

 private:
  // The top at which the folded screen's last line is the window's.
  int last_top() const { return std::max(0, screen_rows_ * folds_ - height_); }

  int screen_rows_;
  int width_ = ScreenModel::COLUMNS;
  int folds_ = 1;
  int height_ = 1;
  int top_ = 0;
};

}  // namespace conventions
