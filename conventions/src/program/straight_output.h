// Text written straight to standard output, not through the print
// operations: the error report, the end pause and "*Break*".
#pragma once

#include <string_view>

namespace conventions {

// A carriage return and a line feed: on the screen the cursor goes to
// column 1, then one row down.
void write_straight_line_end();
// Every byte drawn as its symbol; no line-fit rule and no control codes.
void write_straight(std::string_view text);

}  // namespace conventions
