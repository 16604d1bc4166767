// The zone rule: a comma separator pads to the next 14-column print zone,
// or ends the line where a whole zone no longer fits. Inline, as the
// line-fit rule is.
#pragma once

#include <cstddef>
#include <string_view>

#include "conventions/console.h"
#include "printing/print_target.h"

namespace conventions {

// The blanks up to the next zone (zone_blanks) when they and one whole zone
// after them fit, always on a target of unlimited width; otherwise a line
// end, unless the line is still empty.
inline void next_zone(PrintTarget& target) {
  static constexpr std::string_view ZONE_BLANKS = "              ";
  static_assert(ZONE_BLANKS.size() == ZONE_WIDTH);
  const int column = target.column();
  const int blanks = zone_blanks(column);
  if (target.width() == UNLIMITED_WIDTH || target.width() - column >= blanks + ZONE_WIDTH) {
    target.put(ZONE_BLANKS.substr(0, static_cast<std::size_t>(blanks)));
  } else if (column != 0) {
    target.line_end();
  }
}

}  // namespace conventions
