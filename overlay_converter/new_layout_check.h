// Whether a file already holds a data set in the new layout.
#pragma once

#include <functional>
#include <string_view>

namespace morvelt {

// Gives the file's next bytes on each call; an empty view at its end.
using ByteChunks = std::function<std::string_view()>;

// True when the bytes, taken by the text scanner as the text-file readers
// take them (conventions/text_scanner.h), read as exactly one data set in
// the new layout: every entry, group, table and trailer value in its place,
// every code line the 2 code bytes, blanks to the next print zone and the
// number 1, and nothing after the last value. The values themselves are not
// judged.
bool reads_as_new_layout(const ByteChunks& next_chunk);
bool reads_as_new_layout(std::string_view bytes);

// Whether one code line, as the line reader gives it, is in the new layout:
// the 2 code bytes, blanks to the next print zone (bytes below 32 take up
// no column) and the printed number 1. The entries come first in both
// layouts, so a file with one code line that is not can be no new one.
bool is_new_code_line(std::string_view line);

}  // namespace morvelt
