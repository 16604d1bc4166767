// The number-reading rule for every text, without the short plain decimal's
// fast path (plain_decimal.h) that read_number takes first: for the tests
// and fuzz targets that hold the two together.
#pragma once

#include <string_view>

#include "conventions/number_reading.h"

namespace conventions {

// What read_number gives, found by the general rule alone.
ReadNumber read_number_in_general(std::string_view text, NumberType target, Where where = CONVENTIONS_HERE);

}  // namespace conventions
