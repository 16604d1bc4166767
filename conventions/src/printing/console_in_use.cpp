/*
 * Passes each console operation on to the kind of console in use, looked up afresh at every call,
 * so a start or finish in between takes effect at once. Columns and plain writes go through that
 * console's print target, the rest straight to the console itself.
 */
#include "printing/console_in_use.h"

#include "printing/console_state.h"
#include "terminal/terminal.h"

namespace conventions {
namespace {

ConsoleKind& console() { return console_state().in_use(); }

}  // namespace

void start_console() { console_state().start(terminal()); }

void finish_console() { console_state().finish(); }

PrintTarget& console_output() { return console().output(); }

int console_column() { return console_output().column(); }

CursorPosition console_cursor() { return console().cursor(); }

void console_write(std::string_view bytes) {
  // A target may only gather what put receives, so end_item has to follow or the bytes could stay
  // unwritten.
  PrintTarget& output = console_output();
  output.put(bytes);
  output.end_item();
}

void console_write_straight(std::string_view text) { console().write_straight(text); }

void console_straight_line_end() { console().straight_line_end(); }

void console_set_cursor_shape(CursorShape shape) { console().set_cursor_shape(shape); }

void console_flush() { console().flush(); }

void console_begin_typed_line() { console().begin_typed_line(); }

void console_show_typed_line(const std::string& line, std::size_t cursor) {
  console().show_typed_line(line, cursor);
}

void console_refuse_key() { console().refuse_key(); }

void console_end_typed_line(const std::string& line) { console().end_typed_line(line); }

}  // namespace conventions
