// The number text form written into the caller's buffer: what number_text
// of conventions/number_text.h returns, for the printed numbers, which put
// their blank behind it with no string of their own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace conventions {

// The longest number text: a sign, seven digits, a point and an exponent
// form, or a sign, a point, seven zeros and seven digits.
inline constexpr std::size_t LONGEST_NUMBER_TEXT = 16;

// Each writes the number text into `text`, which has room for
// LONGEST_NUMBER_TEXT bytes, and returns its length.
std::size_t whole_number_text(std::int32_t value, char* text);
std::size_t single_number_text(float value, char* text);

}  // namespace conventions
