/*
 * Writes one item in a fixed order: line fit, text, separator, and end_item last, because a target
 * that gathers bytes hands them on there.
 */
#include "printing/print_item.h"

#include "printing/line_fit_rule.h"
#include "printing/zone_rule.h"

namespace conventions {

void print_item(PrintTarget& target, std::string_view text, Separator separator) {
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
