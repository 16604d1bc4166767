#include "conventions/console.h"

#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "conventions/console_state.h"
#include "conventions/program.h"
#include "conventions/terminal_port.h"
#include "conventions/text_files.h"

namespace conventions {
namespace {

ConsoleState& state() { return console_state(); }

// Redirected output: every byte as itself, a line end as 13 10, and the
// column counted by the console itself. Runs of ordinary bytes go out whole.
bool moves_column_specially(std::uint8_t code) { return code >= 9 && code <= 13; }

// The index of the next byte 9 to 13 from `from` on, or the size. Sixteen
// bytes are looked at together where the processor allows, since a dump
// of a large file spends its time here.
std::size_t next_special(std::string_view bytes, std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(9 - 1);
  const __m128i above = _mm_set1_epi8(13 + 1);
  for (; i + 16 <= bytes.size(); i += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    // Signed compares: bytes 128 to 255 count as negative and so are never 9 to 13.
    __m128i special = _mm_and_si128(_mm_cmpgt_epi8(chunk, below), _mm_cmplt_epi8(chunk, above));
    int mask = _mm_movemask_epi8(special);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < bytes.size(); ++i) {
    if (moves_column_specially(static_cast<std::uint8_t>(bytes[i]))) return i;
  }
  return i;
}

void write_redirected(std::string_view bytes) {
  ConsoleState& console = state();
  TerminalPort& port = terminal();
  std::size_t unsent = 0;     // first byte not yet given to the terminal
  std::size_t uncounted = 0;  // first byte not yet counted in the column
  for (std::size_t i = next_special(bytes, 0); i < bytes.size(); i = next_special(bytes, i + 1)) {
    auto code = static_cast<std::uint8_t>(bytes[i]);
    int column = console.redirected_column + static_cast<int>(i - uncounted);
    uncounted = i + 1;
    if (code == 10 || code == 13) {
      if (i > unsent) port.write(bytes.substr(unsent, i - unsent));
      port.write("\r\n");
      unsent = i + 1;
      column = 0;
    } else if (code == 9) {
      column = ((column + 1) / TAB_STOP + 1) * TAB_STOP;
    } else {
      column = 0;  // 11 and 12
    }
    console.redirected_column = column;
  }
  console.redirected_column += static_cast<int>(bytes.size() - uncounted);
  if (unsent < bytes.size()) port.write(bytes.substr(unsent));
}

int target_column(OutputTarget target, Where where) {
  return target.is_console() ? console_column() : text_file_column(target.file_number, where);
}

int target_width(OutputTarget target) { return target.is_console() ? SCREEN_WIDTH : UNLIMITED_WIDTH; }

void write_item(OutputTarget target, std::string_view text, Where where) {
  if (target.is_console()) {
    console_write(text);
  } else {
    text_file_write(target.file_number, text, where);
  }
}

}  // namespace

namespace {
// Constant-initialised: every print asks for it, and needs no guard of a
// first use.
constinit ConsoleState the_console;
}  // namespace

ConsoleState& console_state() { return the_console; }

void start_console() {
  ConsoleState& console = state();
  TerminalPort& port = terminal();
  console.redirected = !port.output_is_terminal();
  console.redirected_column = 0;
  if (console.redirected) return;
  int rows = 25;
  if (auto size = port.size()) rows = size->rows;
  if (rows < 2) rows = 2;
  // A terminal that does not say where its cursor is: start on its last
  // row, which scrolls once and so never draws over what is there.
  auto cursor = port.query_cursor().value_or(std::pair<int, int>{rows, 1});
  console.writer = std::make_unique<TerminalWriter>(port, rows, cursor.first, cursor.second);
  console.screen = std::make_unique<ScreenModel>(rows, cursor.first, cursor.second, console.writer.get());
  console.writer->start();
}

void finish_console() {
  ConsoleState& console = state();
  if (console.writer) {
    console.writer->finish(console.screen->row(), console.screen->column());
    console.writer.reset();
    console.screen.reset();
  } else {
    terminal().flush();
  }
}

bool console_is_redirected() { return state().redirected || !state().screen; }

int console_column() {
  if (console_is_redirected()) return state().redirected_column;
  return state().screen->column() - 1;
}

CursorPosition console_cursor() {
  if (console_is_redirected()) return {1, state().redirected_column + 1};
  return {state().screen->row(), state().screen->column()};
}

void console_set_cursor(CursorPosition position) {
  if (console_is_redirected()) return;
  state().screen->set_cursor(position.row, position.column);
}

void console_write(std::string_view bytes) {
  if (console_is_redirected()) {
    write_redirected(bytes);
  } else {
    state().screen->write(bytes);
  }
}

void console_draw_symbol(std::uint8_t code) {
  if (console_is_redirected()) {
    write_redirected(std::string_view(reinterpret_cast<const char*>(&code), 1));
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

bool fits_on_line(OutputTarget target, std::size_t item_length, Where where) {
  int width = target_width(target);
  if (width == UNLIMITED_WIDTH) return true;
  int column = target_column(target, where);
  return item_length < 256 && static_cast<std::size_t>(width - column) >= item_length;
}

void line_end(OutputTarget target, Where where) {
  if (target.is_console()) {
    console_write("\r");
  } else {
    text_file_write(target.file_number, "\r\n", where);
  }
}

void next_zone(OutputTarget target, Where where) {
  int column = target_column(target, where);
  int width = target_width(target);
  int blanks = ZONE_WIDTH - column % ZONE_WIDTH;
  if (width == UNLIMITED_WIDTH || width - column >= blanks + ZONE_WIDTH) {
    write_item(target, std::string(static_cast<std::size_t>(blanks), ' '), where);
  } else if (column != 0) {
    line_end(target, where);
  }
}

void print_text(OutputTarget target, std::string_view text, Separator separator, Where where) {
  if (target.is_console() && terminal().output_broken()) end_quietly();
  // Asking a file target's column also checks that it may be written.
  int column = target_column(target, where);
  if (!fits_on_line(target, text.size(), where) && column != 0) line_end(target, where);
  if (!text.empty()) write_item(target, text, where);
  switch (separator) {
    case SEP_NONE:
      break;
    case SEP_ZONE:
      next_zone(target, where);
      break;
    case SEP_LINE_END:
      line_end(target, where);
      break;
  }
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
