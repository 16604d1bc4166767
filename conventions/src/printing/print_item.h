// One item of a print sequence, on any print target.
#pragma once

#include <string_view>

#include "conventions/console.h"
#include "printing/line_fit_rule.h"
#include "printing/print_target.h"
#include "printing/zone_rule.h"

namespace conventions {

// The item steps: the line-fit rule, the text as it is, then the separator
// (nothing, the zone rule or a line end). An empty text fits anywhere and
// writes nothing; its separator still applies. Inline, so that a caller
// that holds a target of a known kind calls it directly, with no virtual
// call per step.
inline void print_item(PrintTarget& target, std::string_view text, Separator separator) {
  make_room_on_line(target, text.size());
  if (!text.empty()) target.put(text);
  switch (separator) {
    case SEP_NONE:
      break;
    case SEP_ZONE:
      next_zone(target);
      break;
    case SEP_LINE_END:
      target.line_end();
      break;
  }
  target.end_item();
}

}  // namespace conventions
