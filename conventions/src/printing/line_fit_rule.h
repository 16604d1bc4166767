// The line-fit rule: an item that does not fit on what is left of the line
// goes to a new line first. Inline, so that on a target of a known kind the
// rule costs no call.
#pragma once

#include <cstddef>

#include "conventions/console.h"
#include "printing/print_target.h"

namespace conventions {

// Whether an item of `item_length` bytes fits on a line of `width` columns
// from `column`: when it is empty, or shorter than 256 bytes and the
// columns left hold it. Signed, so that a column past the width (redirected
// output does not wrap) leaves no room rather than a huge one.
constexpr bool item_fits(int width, int column, std::size_t item_length) {
  if (item_length == 0) return true;
  return item_length < 256 && width - column >= static_cast<int>(item_length);
}

// The rule on a target: a target of unlimited width lets every item through.
inline bool fits_on_line(const PrintTarget& target, std::size_t item_length) {
  return target.width() == UNLIMITED_WIDTH || item_fits(target.width(), target.column(), item_length);
}

// Ends the target's line in front of an item that does not fit, unless the
// line is still empty: an item at column 0 is written anyway.
inline void make_room_on_line(PrintTarget& target, std::size_t item_length) {
  if (target.width() == UNLIMITED_WIDTH) return;
  const int column = target.column();
  if (column != 0 && !item_fits(target.width(), column, item_length)) target.line_end();
}

}  // namespace conventions
