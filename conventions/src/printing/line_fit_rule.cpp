#include "printing/line_fit_rule.h"

#include "conventions/console.h"

namespace conventions {
namespace {

// Signed, so that a column past the width (redirected output does not wrap)
// leaves no room rather than a huge one.
bool fits(int width, int column, std::size_t item_length) {
  if (item_length == 0) return true;
  return item_length < 256 && width - column >= static_cast<int>(item_length);
}

}  // namespace

bool fits_on_line(const PrintTarget& target, std::size_t item_length) {
  if (target.width() == UNLIMITED_WIDTH) return true;
  return fits(target.width(), target.column(), item_length);
}

void make_room_on_line(PrintTarget& target, std::size_t item_length) {
  if (target.width() == UNLIMITED_WIDTH) return;
  const int column = target.column();
  if (column != 0 && !fits(target.width(), column, item_length)) target.line_end();
}

}  // namespace conventions
