// The paths of the number text of a single (number_text.cpp): the short
// ways for whole numbers below 10^7 and for values from 0.01 to 10^7, and the
// two rounding steps on the exact value for every single. single_number_text
// takes a short way where one applies; tests and fuzz targets hold it
// against the general path here.
#pragma once

#include <cstddef>

namespace conventions {

// The number text of `value` by the general path alone, into `text`, which
// has room for LONGEST_NUMBER_TEXT bytes; returns its length.
std::size_t single_number_text_in_general(float value, char* text);

}  // namespace conventions
