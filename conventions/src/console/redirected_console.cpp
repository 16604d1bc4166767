#include "console/redirected_console.h"

namespace conventions {

void RedirectedConsole::write_straight(std::string_view text) {
  output_.put(text);
  output_.end_item();
}

// A carriage return alone: the bytes as the report writes them.
void RedirectedConsole::straight_line_end() { write_straight("\r"); }

}  // namespace conventions
