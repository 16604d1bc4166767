#include "conventions/console.h"

#include <string_view>
#include <utility>

#include "conventions/program.h"
#include "printing/console_state.h"
#include "printing/line_fit_rule.h"
#include "printing/print_item.h"
#include "printing/text_file_printing.h"
#include "printing/zone_rule.h"
#include "runtime/runtime.h"

namespace conventions {
namespace {

ConsoleState& state() { return runtime().console; }

// The console's print target: the screen, or standard output as bytes.
PrintTarget& console_output() {
  ConsoleState& console = state();
  if (console.screen_output) return *console.screen_output;
  console.redirected_output.send_to(terminal());
  return console.redirected_output;
}

// `step` on the print target that `target` names: the console, or the text
// file, looked up first (52 when not open, 54 when not open for output).
template <typename Step>
decltype(auto) on_target(OutputTarget target, Where where, Step step) {
  if (target.is_console()) return step(console_output());
  TextFileOutput file(target.file_number, where);
  return step(file);
}

}  // namespace

void start_console() {
  ConsoleState& console = state();
  TerminalPort& port = terminal();
  console.redirected_output.start();
  if (!port.output_is_terminal()) return;
  int rows = 25;
  if (auto size = port.size()) rows = size->rows;
  if (rows < 2) rows = 2;
  // A terminal that does not say where its cursor is: start on its last
  // row, which scrolls once and so never draws over what is there.
  auto cursor = port.query_cursor().value_or(std::pair<int, int>{rows, 1});
  console.writer = std::make_unique<TerminalWriter>(port, rows, cursor.first, cursor.second);
  console.screen = std::make_unique<ScreenModel>(rows, cursor.first, cursor.second, console.writer.get());
  console.screen_output.emplace(*console.screen);
  console.writer->start();
}

void finish_console() {
  ConsoleState& console = state();
  if (console.writer) {
    console.writer->finish(console.screen->row(), console.screen->column());
    console.screen_output.reset();
    console.writer.reset();
    console.screen.reset();
  } else {
    terminal().flush();
  }
}

bool console_is_redirected() { return !state().screen_output; }

int console_column() { return console_output().column(); }

CursorPosition console_cursor() {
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

void print_text(OutputTarget target, std::string_view text, Separator separator, Where where) {
  if (target.is_console()) {
    if (terminal().output_broken()) end_quietly();
    print_item(console_output(), text, separator);
    return;
  }
  TextFileOutput file(target.file_number, where);
  print_item(file, text, separator);
}

void line_end(OutputTarget target, Where where) {
  on_target(target, where, [](PrintTarget& output) {
    output.line_end();
    output.end_item();
  });
}

void next_zone(OutputTarget target, Where where) {
  on_target(target, where, [](PrintTarget& output) {
    next_zone(output);
    output.end_item();
  });
}

bool fits_on_line(OutputTarget target, std::size_t item_length, Where where) {
  return on_target(target, where,
                   [item_length](PrintTarget& output) { return fits_on_line(output, item_length); });
}

void clear_screen() {
  if (console_is_redirected()) return;
  state().screen->clear();
}

void set_colour(int foreground, int background, Where where) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15)
    fail(ILLEGAL_FUNCTION_CALL, where);
  if (console_is_redirected()) return;
  auto attribute =
      static_cast<std::uint8_t>((background % 8) * 16 + foreground % 16 + (foreground >= 16 ? 128 : 0));
  state().screen->set_attribute(attribute);
}

}  // namespace conventions
