// Sequential text files: numbers and lines read from them by the rules of
// the text scanner (text_scanner.h). Print sequences go into them through
// the print operations of the console.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conventions/number_reading.h"
#include "conventions/run_time_error.h"

namespace conventions {

// Both readers fail with 62 "Input past end of file" when the data ends
// before their first byte, and with 14 "Out of string space" when the field
// or line holds more than 32 767 bytes.

// The value of the next numeric field, converted to `target`.
double read_number_field(int file_number, NumberType target, Where where = CONVENTIONS_HERE);
// The rest of the current line, without its line end.
std::string read_text_line(int file_number, Where where = CONVENTIONS_HERE);
// The same into `line`, whose room is used again.
void read_text_line(int file_number, std::string& line, Where where = CONVENTIONS_HERE);
// The first n bytes of `text`, blank-padded to n.
std::string store_fixed_text(std::string_view text, std::size_t n);

}  // namespace conventions
