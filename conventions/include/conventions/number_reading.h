// The number-reading rule: the value that a text begins with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conventions/run_time_error.h"

namespace conventions {

enum class NumberType { DOUBLE, SINGLE, INT16 };

struct ReadNumber {
  double value = 0;     // exactly representable in the target type
  std::size_t end = 0;  // index of the first byte not taken
};

// Reads the number at the front of `text` (blanks, hexadecimal and octal
// forms, type marks and all) and converts it to `target`. Raises 6
// "Overflow" and 13 "Type mismatch".
ReadNumber read_number(std::string_view text, NumberType target, Where where = CONVENTIONS_HERE);

// The same, giving the value alone.
double parse_number(std::string_view text, NumberType target, Where where = CONVENTIONS_HERE);

// The value-of-text function: parse_number to double of at most the first
// 128 characters (after front blanks, tabs and line feeds when longer).
double value_of_text(std::string_view text, Where where = CONVENTIONS_HERE);

// Rounds to the nearest whole number, halves to the even neighbour; raises
// 6 "Overflow" outside -32768 to 32767.
std::int16_t round_to_int16(double value, Where where = CONVENTIONS_HERE);

}  // namespace conventions
