/*
 * Runs the console on shared state in which the presence of screen_output decides everything: with
 * it, operations go to the screen model and its writer; without it, to redirected output or
 * nowhere. Starting sets it up and finishing drops it, so the same calls work before, during and
 * after the time on the screen.
 */
#include "printing/console_inner.h"

#include <memory>
#include <utility>

#include "printing/console_state.h"
#include "runtime/runtime.h"

namespace conventions {
namespace {

ConsoleState& state() { return runtime().console; }

}  // namespace

void start_console() {
  ConsoleState& console = state();
  Terminal& port = terminal();
  // Done ahead of the early return below, since this output serves whenever no screen is held,
  // after the finish too.
  console.redirected_output.start();
  // A terminal that takes no escape sequences is written to as redirected
  // output is.
  if (!port.shows_screen()) return;
  int rows = 25;
  if (auto size = port.size()) rows = size->rows;
  // A terminal that gives no size counts as 25 rows; one that reports 0 or 1 is taken as 2.
  if (rows < 2) rows = 2;
  // A terminal that does not say where its cursor is: start on its last
  // row, which scrolls once and so never draws over what is there.
  auto cursor = port.ask_cursor_position().value_or(std::pair<int, int>{rows, 1});
  console.writer = std::make_unique<TerminalWriter>(port, rows, cursor.first, cursor.second);
  console.screen = std::make_unique<ScreenModel>(rows, cursor.first, cursor.second, console.writer.get());
  console.screen_output.emplace(*console.screen);
  console.writer->start();
}

void finish_console() {
  ConsoleState& console = state();
  if (console.writer) {
    // The writer needs the model's last cursor place, so this comes before either is destroyed. A
    // second call finds no writer and only flushes.
    console.writer->finish(console.screen->row(), console.screen->column());
    console.screen_output.reset();
    console.writer.reset();
    console.screen.reset();
  } else {
    terminal().flush();
  }
}

PrintTarget& console_output() {
  // The step names PrintTarget& as its result because on_output's two branches pass different
  // types and must return the same one.
  return state().on_output(terminal(), [](PrintTarget& output) -> PrintTarget& { return output; });
}

bool console_is_redirected() { return !state().screen_output; }

int console_column() { return console_output().column(); }

CursorPosition console_cursor() {
  // The count starts at 0 and cursor places at 1, so column 12 gives {1, 13}; the row stays 1
  // however many lines went out.
  if (console_is_redirected()) return {1, state().redirected_output.column() + 1};
  return {state().screen->row(), state().screen->column()};
}

void console_set_cursor(CursorPosition position) {
  if (console_is_redirected()) return;
  state().screen->set_cursor(position.row, position.column);
}

void console_write(std::string_view bytes) {
  PrintTarget& output = console_output();
  output.put(bytes);
  output.end_item();
}

void console_draw_symbol(std::uint8_t code) {
  if (console_is_redirected()) {
    console_write(std::string_view(reinterpret_cast<const char*>(&code), 1));
  } else {
    state().screen->draw_symbol(code);
  }
}

void console_beep() { console_write("\a"); }

void console_set_cursor_shape(CursorShape shape) {
  if (console_is_redirected()) return;
  state().writer->set_cursor_shape(shape);
}

long console_scroll_count() { return console_is_redirected() ? 0 : state().screen->scroll_count(); }

void console_flush() {
  if (console_is_redirected()) {
    terminal().flush();
  } else {
    state().writer->flush(state().screen->row(), state().screen->column());
  }
}

}  // namespace conventions
