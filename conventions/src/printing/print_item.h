// One item of a print sequence, on any print target.
#pragma once

#include <string_view>

#include "conventions/console.h"
#include "printing/print_target.h"

namespace conventions {

// The item steps: the line-fit rule, the text as it is, then the
// separator (nothing, the zone rule or a line end). An empty text fits
// anywhere and writes nothing; its separator still applies.
void print_item(PrintTarget& target, std::string_view text, Separator separator);

}  // namespace conventions
