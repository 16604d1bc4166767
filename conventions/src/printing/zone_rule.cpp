/*
 * Moves a print target to its next zone with blanks, or ends the line.
 */
#include "printing/zone_rule.h"

#include <cstddef>
#include <string_view>

#include "conventions/console.h"

namespace conventions {

void next_zone(PrintTarget& target) {
  static constexpr std::string_view ZONE_BLANKS = "              ";
  static_assert(ZONE_BLANKS.size() == ZONE_WIDTH);
  const int column = target.column();
  const int blanks = zone_blanks(column);
  // At column 60 of 80, 10 blanks and a zone need 24 columns; 20 remain, so the line ends.
  if (target.width() == UNLIMITED_WIDTH || target.width() - column >= blanks + ZONE_WIDTH) {
    target.put(ZONE_BLANKS.substr(0, static_cast<std::size_t>(blanks)));
  } else if (column != 0) {
    target.line_end();
  }
}

}  // namespace conventions
