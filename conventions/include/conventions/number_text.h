// The text form of numbers on the screen and in text files.
#pragma once

#include <cstdint>
#include <string>

#include "conventions/console.h"

namespace conventions {

inline constexpr int SINGLE_DIGITS = 7;

// A sign position (blank or "-") and the digits; no trailing blank. It
// knows no print target.
std::string number_text(std::int32_t value);
std::string number_text(float value);

// The item text of a printed whole number: its number text and one blank,
// what print_integer and print_long write before their separator.
std::string number_item_text(std::int32_t value);

// The number text and one blank, as one item of a print sequence: the
// line-fit rule, the item and its separator as for any text.
void print_integer(OutputTarget target, std::int16_t value, Separator separator,
                   Where where = CONVENTIONS_HERE);
void print_long(OutputTarget target, std::int32_t value, Separator separator, Where where = CONVENTIONS_HERE);
void print_single(OutputTarget target, float value, Separator separator, Where where = CONVENTIONS_HERE);

}  // namespace conventions
