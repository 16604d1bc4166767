// The two paths of the number-reading rule (number_reading.cpp): the fast
// path for the texts that files hold most, short plain decimals such as
// "157", "-1.98", ".85" or " 2.5 ", and the general rule for every text. read_number
// takes the fast path when it applies; tests and fuzz targets hold the two
// together here.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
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

// The front of a short plain decimal from `first` on: an optional sign,
// then 1 to 15 digits with at most one point among them, up to the first
// byte that cannot continue it (`first` is left there). True, with its value
// for the double target as the rule gives it, before negative zero is made
// 0; false when the front holds no digit or more than 15, and the general
// rule must read it. Inline: the text files read their plain fields through
// it directly.
inline bool read_plain_decimal_front(const char*& first, const char* end, double& value) {
  // Powers of ten that a double holds exactly, to 10^15.
  static constexpr double POWERS[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  static_assert(std::size(POWERS) == PLAIN_DECIMAL_DIGITS + 1);
  const char* c = first;
  const bool negative = c != end && *c == '-';
  if (c != end && (*c == '-' || *c == '+')) ++c;
  std::uint64_t whole = 0;  // the digits, the point left out
  const char* digits = c;
  const char* point = nullptr;
  for (; c != end; ++c) {
    const unsigned digit = static_cast<unsigned char>(*c) - unsigned{'0'};
    if (digit <= 9) {
      whole = whole * 10 + digit;
    } else if (*c == '.' && point == nullptr) {
      point = c;
    } else {
      break;
    }
  }
  const std::ptrdiff_t count = (c - digits) - (point != nullptr ? 1 : 0);
  if (count == 0 || count > static_cast<std::ptrdiff_t>(PLAIN_DECIMAL_DIGITS)) return false;
  // An exact whole number over an exact power of ten: one rounding.
  double magnitude = static_cast<double>(whole);
  if (point != nullptr) magnitude /= POWERS[c - point - 1];
  value = negative ? -magnitude : magnitude;
  first = c;
  return true;
}

// A value the rule found, for the double target, in the target type: 6
// "Overflow" beyond its range, and never negative zero. Inline, as the
// plain front is.
inline double in_target_type(double value, NumberType target, Where where) {
  switch (target) {
    case NumberType::DOUBLE:
      break;
    case NumberType::SINGLE: {
      const auto single = static_cast<float>(value);
      if (std::isinf(single)) fail(OVERFLOW_ERROR, where);
      value = single;
      break;
    }
    case NumberType::INT16:
      value = round_to_int16(value, where);
      break;
  }
  if (value == 0) value = 0;  // no negative zero
  return value;
}

// What read_number gives, found by the general rule alone.
ReadNumber read_number_in_general(std::string_view text, NumberType target, Where where = CONVENTIONS_HERE);

}  // namespace conventions
