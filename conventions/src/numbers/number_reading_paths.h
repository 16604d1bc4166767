// The two paths of the number-reading rule (number_reading.cpp): the fast
// path for the texts that files hold most, short plain decimals such as
// "157", "-1.98", ".85" or " 2.5 ", and the general rule for every text. read_number
// takes the fast path when it applies; tests and fuzz targets hold the two
// together here.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
// for any other text. The rule reads such a text to its end.
bool read_plain_decimal(std::string_view text, double& value);

// A short plain decimal as its front gives it: its digits as one whole
// number (the point left out), how many of them stand behind the point, and
// its sign.
struct PlainDecimal {
  std::uint64_t digits = 0;
  int behind_point = 0;
  bool negative = false;
};

// The run of digits at `from`, eight bytes of which may be read, looked at
// eight at a time: how many digits it begins with (8 when all eight are
// digits), and the value of those digits. In each byte, x ^ '0' is the
// digit's value for a digit; "above 9" is the high bit of x ^ '0' or of
// (x ^ '0') + 0x76, which carries into the next byte only out of a byte that
// is above 9 itself: the lowest byte flagged is the first that is no digit.
// The digits, moved to the top of the word behind zeros, are then added up
// in pairs, fours and eights with one multiplication each.
inline int eight_digits(const char* from, std::uint64_t& value) {
  constexpr std::uint64_t EACH_BYTE = 0x0101010101010101u;
  std::uint64_t word;
  std::memcpy(&word, from, 8);
  const std::uint64_t digits = word ^ ('0' * EACH_BYTE);
  const std::uint64_t not_digit = ((digits + 0x76 * EACH_BYTE) | digits) & (0x80 * EACH_BYTE);
  const int count = not_digit == 0 ? 8 : std::countr_zero(not_digit) / 8;
  if (count == 0) {
    value = 0;
    return 0;
  }
  if (count <= 4) {
    // Four digits at most: the pairs and the four in the low half alone.
    std::uint32_t half = static_cast<std::uint32_t>(digits) << (32 - 8 * count);
    half = ((half & 0x0F0F0F0Fu) * (10 * 256 + 1)) >> 8;
    value = ((half & 0x00FF00FFu) * (100 * 65536 + 1)) >> 16;
    return count;
  }
  std::uint64_t v = digits << (64 - 8 * count);
  v = ((v & 0x0F0F0F0F0F0F0F0Fu) * (10 * 256 + 1)) >> 8;
  v = ((v & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
  value = ((v & 0x0000FFFF0000FFFFu) * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
  return count;
}

// Whether eight_digits may look at the digits of a plain decimal from `c`
// on: where bytes are first in memory and lowest in a word, with 16 bytes at
// hand for the whole part, its point and the fraction behind it.
inline bool eight_at_a_time(const char* c, const char* end) {
  return std::endian::native == std::endian::little && end - c >= 16;
}

// The front of a short plain decimal from `first` on: an optional sign,
// then 1 to 15 digits with at most one point among them, up to the first
// byte that cannot continue it (`first` is left there). False when the front
// holds no digit or more than 15, and the general rule must read it. Inline:
// the text files read their plain fields through it directly.
inline bool read_plain_decimal_front(const char*& first, const char* end, PlainDecimal& decimal) {
  // Powers of ten to 10^7, for a fraction of up to seven digits.
  static constexpr std::uint64_t SHIFTS[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000};
  const char* c = first;
  if (c == end) return false;
  decimal.negative = *c == '-';
  if (*c == '-' || *c == '+') ++c;
  // The common case: at most seven digits in front of the point and seven
  // behind it.
  if (eight_at_a_time(c, end)) {
    std::uint64_t whole = 0;
    const int count = eight_digits(c, whole);
    if (count < 8) {
      const char* behind = c + count;
      if (*behind != '.') {
        if (count == 0) return false;
        decimal.digits = whole;
        decimal.behind_point = 0;
        first = behind;
        return true;
      }
      std::uint64_t fraction = 0;
      const int fraction_count = eight_digits(behind + 1, fraction);
      if (fraction_count < 8) {
        if (count + fraction_count == 0) return false;
        decimal.digits = whole * SHIFTS[fraction_count] + fraction;
        decimal.behind_point = fraction_count;
        first = behind + 1 + fraction_count;
        return true;
      }
    }
  }
  std::uint64_t digits = 0;
  const char* const start = c;
  const char* point = nullptr;
  for (; c != end; ++c) {
    const unsigned digit = static_cast<unsigned char>(*c) - unsigned{'0'};
    if (digit <= 9) {
      digits = digits * 10 + digit;
    } else if (*c == '.' && point == nullptr) {
      point = c;
    } else {
      break;
    }
  }
  const std::ptrdiff_t count = (c - start) - (point != nullptr ? 1 : 0);
  if (count == 0 || count > static_cast<std::ptrdiff_t>(PLAIN_DECIMAL_DIGITS)) return false;
  decimal.digits = digits;
  decimal.behind_point = point != nullptr ? static_cast<int>(c - point - 1) : 0;
  first = c;
  return true;
}

// The magnitude of a short plain decimal as the rule evaluates it: the
// digits form an exact whole number and the point divides it by an exact
// power of ten, so the one rounding of that division is the rule's rounding
// to the nearest double.
inline double plain_decimal_magnitude(const PlainDecimal& decimal) {
  // Powers of ten that a double holds exactly, to 10^15.
  static constexpr double POWERS[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  static_assert(std::size(POWERS) == PLAIN_DECIMAL_DIGITS + 1);
  const auto magnitude = static_cast<double>(decimal.digits);
  return decimal.behind_point == 0 ? magnitude : magnitude / POWERS[decimal.behind_point];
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

// A short plain decimal in the target type, as in_target_type gives it for
// its value. Below 10^15 and not below 10^-15, it is never beyond a single's
// range nor rounded to zero; a whole one below 2^24 is a single as it is,
// and one of five digits a 16-bit number; a zero takes no sign. Rounding to
// the nearest single is the same on either side of zero, so the sign goes
// on last.
inline double plain_decimal_in_target_type(const PlainDecimal& decimal, NumberType target, Where where) {
  constexpr std::uint64_t WHOLE_SINGLES = std::uint64_t{1} << 24;
  double magnitude = plain_decimal_magnitude(decimal);
  const bool whole = decimal.behind_point == 0;
  if (target == NumberType::SINGLE) {
    if (!whole || decimal.digits > WHOLE_SINGLES) magnitude = static_cast<float>(magnitude);
  } else if (target == NumberType::INT16 && (!whole || decimal.digits > 32767)) {
    return round_to_int16(decimal.negative ? -magnitude : magnitude, where);
  }
  return decimal.negative && decimal.digits != 0 ? -magnitude : magnitude;
}

// What read_number gives, found by the general rule alone.
ReadNumber read_number_in_general(std::string_view text, NumberType target, Where where = CONVENTIONS_HERE);

}  // namespace conventions
