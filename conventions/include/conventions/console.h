// Print sequences to the screen or to a text file, and the screen itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conventions/run_time_error.h"

namespace conventions {

inline constexpr int SCREEN_WIDTH = 80;
inline constexpr int UNLIMITED_WIDTH = 255;
inline constexpr int ZONE_WIDTH = 14;
inline constexpr int TAB_STOP = 8;

enum Separator { SEP_NONE, SEP_ZONE, SEP_LINE_END };

// The zone rule's blanks from `column` to the start of the next print zone:
// 1 to ZONE_WIDTH, a whole zone at the start of one.
constexpr int zone_blanks(int column) { return ZONE_WIDTH - column % ZONE_WIDTH; }

// The column of a text file after one more byte: byte 13 sets it to 0, a
// byte of code 32 and above adds one, modulo 256; any other byte leaves it.
constexpr std::uint8_t column_after_byte(std::uint8_t column, char byte) {
  if (byte == '\r') return 0;
  return static_cast<unsigned char>(byte) >= 32 ? static_cast<std::uint8_t>(column + 1) : column;
}

// Where a print sequence writes: the console (file number 0) or the text
// file open under `file_number`.
struct OutputTarget {
  int file_number = 0;
  bool is_console() const { return file_number == 0; }
};
inline constexpr OutputTarget CONSOLE{0};
inline constexpr OutputTarget text_file(int file_number) { return OutputTarget{file_number}; }

// The print operations; a text file target must be open in MODE_OUTPUT (52
// when it is not open, 54 in another mode).
//
// One item of a print sequence: the line-fit rule, the text, the separator.
void print_text(OutputTarget target, std::string_view text, Separator separator,
                Where where = CONVENTIONS_HERE);
// `text` cut into lines of `width` bytes (1 or more; the last line may be
// shorter), each printed as print_text prints it with SEP_LINE_END: many
// lines in one call.
void print_lines(OutputTarget target, std::string_view text, std::size_t width,
                 Where where = CONVENTIONS_HERE);
// The target's line end: the next line on the screen, 13 10 elsewhere.
void line_end(OutputTarget target, Where where = CONVENTIONS_HERE);
// The zone rule: blanks to the next print zone, or a line end when a whole
// zone no longer fits.
void next_zone(OutputTarget target, Where where = CONVENTIONS_HERE);
// The line-fit rule: whether an item of `item_length` bytes fits on what is
// left of the target's line.
bool fits_on_line(OutputTarget target, std::size_t item_length, Where where = CONVENTIONS_HERE);

void clear_screen();
void set_colour(int foreground, int background, Where where = CONVENTIONS_HERE);

}  // namespace conventions
