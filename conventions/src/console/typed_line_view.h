// The line being typed, on the screen: where it starts, and what was drawn
// of it, so that a change redraws only from the first character that
// differs. Rows that scroll while it is drawn move its start up.
#pragma once

#include <cstddef>
#include <string>

#include "screen/cursor.h"
#include "screen/screen_model.h"

namespace conventions {

class TypedLineView {
 public:
  // The line starts at the screen's cursor.
  explicit TypedLineView(ScreenModel& screen);

  void show(const std::string& line, std::size_t cursor);
  // The rows the line takes now, from its start to its end.
  int first_row() const { return place(0, false).row; }
  int last_row() const { return place(shown_.size(), true).row; }

 private:
  // Where the character at `offset` goes. At a row's end `pending_wrap`
  // gives column 81 of that row (the next character wraps, scrolling when
  // needed), otherwise column 1 of the next row.
  CursorPosition place(std::size_t offset, bool pending_wrap) const;
  void follow_scrolling();

  ScreenModel& screen_;
  CursorPosition start_;
  long scrolls_;
  std::string shown_;
};

}  // namespace conventions
