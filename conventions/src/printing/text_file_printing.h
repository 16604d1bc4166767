// A print item into a text file, for the print operations.
#pragma once

#include <string_view>

#include "conventions/console.h"
#include "conventions/run_time_error.h"

namespace conventions {

// The item steps for a text file: the file is looked up once (52 when not
// open, 54 when not open for output), then the text and the separator's
// blanks or line end go into its buffer. The line-fit rule lets every item
// through a text file, so no line end comes in front.
void print_to_text_file(int file_number, std::string_view text, Separator separator, Where where);

}  // namespace conventions
