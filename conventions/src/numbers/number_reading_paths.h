// The two paths of the number-reading rule (number_reading.cpp): the fast
// path for the texts that files hold most, short plain decimals such as
// "157", "-1.98", ".85" or " 2.5 ", and the general rule for every text. read_number
// takes the fast path when it applies; tests and fuzz targets hold the two
// together here.
#pragma once

#include <cstddef>
#include <string_view>

#include "conventions/number_reading.h"

namespace conventions {

// The most digits of a short plain decimal: a whole number of 15 digits is
// exact in a double, and so is every power of ten up to 10^15.
inline constexpr std::size_t PLAIN_DECIMAL_DIGITS = 15;

// When the whole text is a short plain decimal (blanks, tabs and line feeds
// in front, an optional sign, then 1 to 15 digits with at most one point
// among them, then blanks, tabs, 13s and 10s only: no blank inside, no
// exponent, no type mark): true, with its value as the general rule gives it
// for the double target, before negative zero is made 0, in `value`; false
// for any other text. The rule reads such a text to its end. The digits form an exact whole number and the
// point divides it by an exact power of ten, so the one rounding of that division is the rule's rounding to
// the nearest double.
bool read_plain_decimal(std::string_view text, double& value);

// What read_number gives, found by the general rule alone.
ReadNumber read_number_in_general(std::string_view text, NumberType target, Where where = CONVENTIONS_HERE);

}  // namespace conventions
