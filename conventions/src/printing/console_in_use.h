// The console as the rest of the library sees it: its start and end, and the
// operations below the print items that the keyboard side and the program's
// end use. No program calls these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "printing/print_target.h"
#include "screen/cursor.h"

namespace conventions {

// Takes the screen as it finds it; called once by run_program.
void start_console();
// Puts the terminal back; safe to call more than once.
void finish_console();

// The console's print target: the screen, or standard output as bytes
// (when redirected, and also before the start and after the finish).
PrintTarget& console_output();

// The console's column for the line-fit and zone rules: 0 to 80 on the
// screen; in redirected output, which does not wrap, it may be more.
int console_column();
CursorPosition console_cursor();
// Writes bytes by the screen rules (control codes act, printable codes
// draw), with no line-fit rule in front.
void console_write(std::string_view bytes);
// Text drawn as symbols and a line end, by no rule of the print items.
void console_write_straight(std::string_view text);
void console_straight_line_end();
void console_set_cursor_shape(CursorShape shape);
// Writes everything the console holds out to standard output.
void console_flush();

// The line editor's line, from the cursor's place at the begin: shown as
// it changes (on the screen), a refused key (a beep on the screen), the
// line ended (written once where nothing of the editing shows).
void console_begin_typed_line();
void console_show_typed_line(const std::string& line, std::size_t cursor);
void console_refuse_key();
void console_end_typed_line(const std::string& line);

}  // namespace conventions
