// Print sequences to the screen or to a text file, and the screen itself.
#pragma once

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

// Where a print sequence writes: the console (file number 0) or the text
// file open under `file_number`.
struct OutputTarget {
  int file_number = 0;
  bool is_console() const { return file_number == 0; }
};
inline constexpr OutputTarget CONSOLE{0};
inline constexpr OutputTarget text_file(int file_number) { return OutputTarget{file_number}; }

// One item of a print sequence: the line-fit rule, the text, the separator.
void print_text(OutputTarget target, std::string_view text, Separator separator,
                Where where = CONVENTIONS_HERE);
void line_end(OutputTarget target, Where where = CONVENTIONS_HERE);
void next_zone(OutputTarget target, Where where = CONVENTIONS_HERE);
bool fits_on_line(OutputTarget target, std::size_t item_length, Where where = CONVENTIONS_HERE);

void clear_screen();
void set_colour(int foreground, int background, Where where = CONVENTIONS_HERE);

// ---- The screen as the keyboard side sees it --------------------------------
// Rows 1 to 24 of the print region, columns 1 to 81 (81: a wrap is pending).

struct CursorPosition {
  int row = 1;
  int column = 1;
};

enum class CursorShape { HIDDEN, UNDERLINE, BLOCK };

// True when standard output is redirected to a file or a pipe.
bool console_is_redirected();
// The console's column for the line-fit and zone rules, 0 to 80.
int console_column();
CursorPosition console_cursor();
// Moves the cursor inside the print region; the column may be 81.
void console_set_cursor(CursorPosition position);
// Writes bytes by the screen rules (control codes act, printable codes draw).
void console_write(std::string_view bytes);
// Draws one byte as its symbol, never as a control code, by the wrap rule.
void console_draw_symbol(std::uint8_t code);
void console_beep();
void console_set_cursor_shape(CursorShape shape);
// How many times the print region has scrolled since the program started;
// lets the line editor keep track of the row its line started on.
long console_scroll_count();
// Writes everything the screen model changed out to the terminal.
void console_flush();

}  // namespace conventions
