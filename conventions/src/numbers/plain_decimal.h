// The short plain decimal: the texts that files hold most ("157", "-1.98",
// ".85"), read without the general machinery of the number-reading rule.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace conventions {

// The most digits of a short plain decimal: a whole number of 15 digits is
// exact in a double, and so is every power of ten up to 10^15.
inline constexpr std::size_t PLAIN_DECIMAL_DIGITS = 15;

// When the whole text is a short plain decimal (an optional sign, then 1 to
// 15 digits with at most one point among them, and nothing else: no blank,
// no exponent, no type mark), its value as the number-reading rule gives it
// for the double target, negative zero included; nothing for any other
// text. The digits form an exact whole number and the point divides it by
// an exact power of ten, so the one rounding of that division is the
// rule's rounding to the nearest double.
std::optional<double> plain_decimal_value(std::string_view text);

}  // namespace conventions
