// One item of a print sequence, on any print target.
#pragma once

#include <algorithm>
#include <cstddef>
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
  // Most items end their line.
  if (separator == SEP_LINE_END) {
    target.put_line(text);
  } else {
    if (!text.empty()) target.put(text);
    if (separator == SEP_ZONE) next_zone(target);
  }
  target.end_item();
}

// `text` cut into lines of `width` bytes (the last may be shorter), each an
// item with a line end, in one print operation. The line-fit rule is asked
// once: every line after the first starts at column 0, where it lets any
// item through.
inline void print_lines(PrintTarget& target, std::string_view text, std::size_t width) {
  if (text.empty()) return;
  make_room_on_line(target, std::min(width, text.size()));
  target.put_lines(text, width);
  target.end_item();
}

}  // namespace conventions
