// The console as the rest of the library sees it: its start and end, and the
// operations below the print items that the keyboard side and the program's
// end use. No program calls these.
#pragma once

#include <cstdint>
#include <string_view>

#include "printing/cursor.h"
#include "printing/print_target.h"

namespace conventions {

// Takes the screen as it finds it; called once by run_program.
void start_console();
// Puts the terminal back; safe to call more than once.
void finish_console();

// The console's print target: the screen, or standard output as bytes
// (when redirected, and also before the start and after the finish).
PrintTarget& console_output();

// True when standard output is redirected to a file or a pipe.
bool console_is_redirected();
// The console's column for the line-fit and zone rules: 0 to 80 on the
// screen; in redirected output, which does not wrap, it may be more.
int console_column();
CursorPosition console_cursor();
// Moves the cursor inside the print region; the column may be 81.
void console_set_cursor(CursorPosition position);
// Writes bytes by the screen rules (control codes act, printable codes
// draw), with no line-fit rule in front.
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
