// A print item into a text file, for the print operations.
#pragma once

#include <string_view>

#include "conventions/console.h"
#include "conventions/run_time_error.h"

namespace conventions {

// The writing side that the print operations use: the file must be open in
// MODE_OUTPUT (52 when not open, 54 in MODE_INPUT, ...).
int text_file_column(int file_number, Where where = CONVENTIONS_HERE);
void text_file_write(int file_number, std::string_view bytes, Where where = CONVENTIONS_HERE);

// The item steps for a text file: the file is looked up once (52 when not
// open, 54 when not open for output), then the text and the separator's
// blanks or line end go into its buffer. The line-fit rule lets every item
// through a text file, so no line end comes in front.
void print_to_text_file(int file_number, std::string_view text, Separator separator, Where where);

}  // namespace conventions
