/*
 * One pass gathers the digits into a whole number and notes where the point stood; a single
 * division then puts the point back.
 */
#include "numbers/plain_decimal.h"

#include <cstdint>

namespace conventions {
namespace {

constexpr double EXACT_POWERS[PLAIN_DECIMAL_DIGITS + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

std::optional<double> plain_decimal_value(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative || (!text.empty() && text[0] == '+')) i = 1;
  std::uint64_t whole = 0;  // the digits, the point left out
  std::size_t digits = 0;
  std::size_t digits_before_point = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      // Zeros count too, leading ones included; the limit keeps `whole` below 10^15 and the index
      // into EXACT_POWERS in range.
      if (++digits > PLAIN_DECIMAL_DIGITS) return std::nullopt;
      whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    } else if (c == '.' && !point) {
      point = true;
      digits_before_point = digits;
    } else {
      return std::nullopt;
    }
  }
  // Empty text, a lone sign or a lone point.
  if (digits == 0) return std::nullopt;
  double magnitude = static_cast<double>(whole);
  // "-1.98" gives 198 / 10^(3 - 1); "5." divides by 1.
  if (point) magnitude /= EXACT_POWERS[digits - digits_before_point];
  // Negated as a double, since an integer would lose the sign of "-0".
  return negative ? -magnitude : magnitude;
}

}  // namespace conventions
