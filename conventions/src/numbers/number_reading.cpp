#include "conventions/number_reading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "numbers/number_reading_paths.h"

namespace conventions {
namespace {

constexpr int MANTISSA_DIGITS = 19;
constexpr std::int64_t EXPONENT_LIMIT = 32767;
constexpr std::size_t VALUE_TEXT_LENGTH = 128;

// Powers of ten that a double holds exactly.
constexpr double EXACT_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t MAX_EXACT_POWER = 22;
constexpr std::uint64_t MAX_EXACT_MANTISSA = std::uint64_t{1} << 53;
static_assert(PLAIN_DECIMAL_DIGITS <= MAX_EXACT_POWER);

// Skipped in front of every number.
bool is_front_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
// Skipped anywhere in and around a decimal number.
bool is_inner_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// What a number looks like, for the type mark behind it.
struct Form {
  bool point = false;
  bool exponent = false;
  std::int64_t digits_after_point = 0;
};

// The value of a hexadecimal (base 16) or octal (base 8) digit, or -1.
int digit_value(char c, int base) {
  if (c >= '0' && c <= '7') return c - '0';
  if (base == 8) return -1;
  if (c == '8' || c == '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the digits of a hexadecimal or octal number from `i` on. A value of
// up to 16 bits is the signed 16-bit number with the same bits, one of 17 to
// 32 bits the signed 32-bit number with the same bits; more is "Overflow".
double read_based_digits(std::string_view text, std::size_t& i, int base, Where where) {
  std::uint64_t bits = 0;
  bool too_wide = false;
  for (; i < text.size(); ++i) {
    const int digit = digit_value(text[i], base);
    if (digit < 0) break;
    if (!too_wide) {
      bits = bits * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
      too_wide = bits > 0xFFFF'FFFFu;
    }
  }
  if (too_wide) fail(OVERFLOW_ERROR, where);
  if (bits <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

// mantissa * 10^power rounded to the nearest double; "Overflow" when that
// is beyond the largest double.
double evaluate(std::uint64_t mantissa, std::int64_t power, Where where) {
  if (mantissa == 0) return 0;
  if (mantissa <= MAX_EXACT_MANTISSA && power >= -MAX_EXACT_POWER && power <= MAX_EXACT_POWER) {
    // Both factors are exact, so the one rounding of the product or
    // quotient is the correct one.
    const auto m = static_cast<double>(mantissa);
    return power >= 0 ? m * EXACT_POWERS[power] : m / EXACT_POWERS[-power];
  }
  // The mantissa is at least 1 and below 10^19, so the value lies between
  // 10^power and 10^(power + 19).
  if (power > 330) fail(OVERFLOW_ERROR, where);
  if (power < -400) return 0;
  // The standard library's correctly rounding conversion, on a text without
  // a decimal point. It gives tiny (subnormal) results as they are and
  // reports "out of range" for a result beyond the largest double or one
  // that rounds to zero.
  char digits[48];
  char* end = std::to_chars(digits, digits + 24, mantissa).ptr;
  *end++ = 'e';
  end = std::to_chars(end, digits + sizeof digits, power).ptr;
  double value = 0;
  if (std::from_chars(digits, end, value).ec == std::errc{}) return value;
  if (power > 0) fail(OVERFLOW_ERROR, where);
  return 0;
}

// Reads a decimal number from `i` on, blanks skipped anywhere, and leaves
// `i` at the first byte that cannot continue it.
double read_decimal(std::string_view text, std::size_t& i, Form& form, Where where) {
  const std::size_t size = text.size();
  auto skip_blanks = [&] {
    while (i < size && is_inner_blank(text[i])) ++i;
  };
  skip_blanks();
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  // The first 19 significant digits form the mantissa; later digits only
  // move the point.
  std::uint64_t mantissa = 0;
  int significant = 0;
  std::int64_t power = 0;
  for (;; ++i) {
    skip_blanks();
    if (i >= size) break;
    const char c = text[i];
    if (is_digit(c)) {
      if (form.point) ++form.digits_after_point;
      if (significant == 0 && c == '0') {
        if (form.point) --power;
      } else if (significant < MANTISSA_DIGITS) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        ++significant;
        if (form.point) --power;
      } else if (!form.point) {
        ++power;
      }
    } else if (c == '.' && !form.point) {
      form.point = true;
    } else {
      break;
    }
  }

  if (i < size && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    form.exponent = true;
    ++i;
    skip_blanks();
    bool exponent_negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    std::int64_t exponent = 0;
    for (;; ++i) {
      skip_blanks();
      if (i >= size || !is_digit(text[i])) break;
      exponent = std::min(exponent * 10 + (text[i] - '0'), EXPONENT_LIMIT);
    }
    power += exponent_negative ? -exponent : exponent;
  }

  const double magnitude = evaluate(mantissa, power, where);
  return negative ? -magnitude : magnitude;
}

// Takes the type mark at `i`, when there is one that the number fits.
void take_type_mark(std::string_view text, std::size_t& i, double value, const Form& form, Where where) {
  if (i >= text.size()) return;
  const bool plain_whole = !form.point && !form.exponent;
  switch (text[i]) {
    case '#':
    case '!':
      break;
    case '%':
      if (!plain_whole || value < -32768 || value > 32767) fail(TYPE_MISMATCH, where);
      break;
    case '&':
      if (!plain_whole || value < -2147483648.0 || value > 2147483647.0) fail(TYPE_MISMATCH, where);
      break;
    case '@':
      if (form.exponent || form.digits_after_point > 4) fail(TYPE_MISMATCH, where);
      break;
    default:
      return;
  }
  ++i;
}

// The short plain decimal (read_plain_decimal), inline where the rule
// takes it first: the plain front, with nothing but blanks behind it.
inline bool plain_decimal(std::string_view text, PlainDecimal& decimal) {
  const char* first = text.data();
  const char* end = first + text.size();
  while (first != end && is_front_blank(*first)) ++first;
  if (!read_plain_decimal_front(first, end, decimal)) return false;
  while (first != end && is_inner_blank(*first)) ++first;
  return first == end;
}

}  // namespace

ReadNumber read_number_in_general(std::string_view text, NumberType target, Where where) {
  std::size_t i = 0;
  while (i < text.size() && is_front_blank(text[i])) ++i;

  double value = 0;
  Form form;
  int base = 10;
  if (i + 1 < text.size() && text[i] == '&') {
    const char kind = text[i + 1];
    if (kind == 'H' || kind == 'h') {
      base = 16;
      i += 2;
    } else if (kind == 'O' || kind == 'o') {
      base = 8;
      i += 2;
    } else if (is_digit(kind)) {
      base = 8;
      i += 1;
    }
  }
  // A decimal number leaves `i` behind the blanks that follow it, so that a
  // type mark may stand after them; a hexadecimal or octal one does not.
  value = base == 10 ? read_decimal(text, i, form, where) : read_based_digits(text, i, base, where);
  take_type_mark(text, i, value, form, where);
  return ReadNumber{in_target_type(value, target, where), i};
}

bool read_plain_decimal(std::string_view text, double& value) {
  PlainDecimal decimal;
  if (!plain_decimal(text, decimal)) return false;
  const double magnitude = plain_decimal_magnitude(decimal);
  value = decimal.negative ? -magnitude : magnitude;
  return true;
}

ReadNumber read_number(std::string_view text, NumberType target, Where where) {
  // Most texts in files are short plain decimals, read whole.
  if (PlainDecimal decimal; plain_decimal(text, decimal)) {
    return ReadNumber{plain_decimal_in_target_type(decimal, target, where), text.size()};
  }
  return read_number_in_general(text, target, where);
}

double parse_number(std::string_view text, NumberType target, Where where) {
  return read_number(text, target, where).value;
}

double value_of_text(std::string_view text, Where where) {
  if (text.size() >= VALUE_TEXT_LENGTH) {
    std::size_t i = 0;
    while (i < text.size() && is_front_blank(text[i])) ++i;
    text = text.substr(i, VALUE_TEXT_LENGTH);
  }
  return parse_number(text, NumberType::DOUBLE, where);
}

std::int16_t round_to_int16(double value, Where where) {
  // The range test first also refuses infinities and not-a-number.
  if (!(value > -32769.0 && value < 32768.0)) fail(OVERFLOW_ERROR, where);
  // Most values are whole already.
  if (const auto exact = static_cast<std::int32_t>(value); exact == value)
    return static_cast<std::int16_t>(exact);
  double whole = std::floor(value);
  const double fraction = value - whole;  // exact in this range
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  if (whole < -32768.0 || whole > 32767.0) fail(OVERFLOW_ERROR, where);
  return static_cast<std::int16_t>(whole);
}

}  // namespace conventions
