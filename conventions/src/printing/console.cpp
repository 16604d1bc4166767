#include "conventions/console.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "conventions/program.h"
#include "conventions/text_files.h"
#include "printing/console_state.h"
#include "printing/text_file_printing.h"
#include "runtime/runtime.h"

namespace conventions {
namespace {

ConsoleState& state() { return runtime().console; }

char* room_for(std::size_t size) {
  ConsoleState::Gathered& gathered = state().gathered;
  if (gathered.capacity < size) {
    gathered.capacity = std::max(size, std::size_t{4096});
    gathered.bytes = std::make_unique_for_overwrite<char[]>(gathered.capacity);
  }
  return gathered.bytes.get();
}

// What one item may become: a line end in front, every byte doubled (10 and
// 13 go out as 13 10), then zone blanks or a line end behind.
std::size_t largest_redirected(std::size_t item_length) { return 2 * item_length + 2 + ZONE_WIDTH; }

bool moves_column_specially(std::uint8_t code) { return code >= 9 && code <= 13; }

// Copies the bytes from `in` up to the next byte 9 to 13, or up to `end`,
// to `out` and returns how many there were. Sixteen bytes are looked at and
// copied together where the processor allows, since a dump of a large file
// spends its time here; `out` has room for 16 bytes past the run. The
// `behind` bytes in front of `in` went out unchanged just in front of
// `out`, so a last piece of fewer than 16 bytes may be taken together with
// some of them.
std::size_t copy_plain_run(const char* in, const char* end, char* out, std::size_t behind) {
  const auto size = static_cast<std::size_t>(end - in);
  std::size_t n = 0;
#if defined(__SSE2__)
  // Byte + 119 (wrapping) is -128 to -124 as a signed byte exactly for 9 to 13.
  const __m128i shift = _mm_set1_epi8(128 - 9);
  const __m128i limit = _mm_set1_epi8(-128 + 5);
  auto special_bytes = [&](const char* from) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    return std::pair{
        chunk, static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(_mm_add_epi8(chunk, shift), limit)))};
  };
  for (; n + 16 <= size; n += 16) {
    const auto [chunk, mask] = special_bytes(in + n);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), chunk);
    if (mask != 0) return n + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  const std::size_t rest = size - n;
  if (rest != 0 && behind + size >= 16) {
    // The last 16 bytes: those in front of the rest are written again as
    // they already stand.
    const auto [chunk, mask] = special_bytes(end - 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size - 16), chunk);
    const unsigned rest_mask = mask >> (16 - rest);
    return rest_mask != 0 ? n + static_cast<std::size_t>(__builtin_ctz(rest_mask)) : size;
  }
#else
  (void)behind;
#endif
  for (; n < size && !moves_column_specially(static_cast<std::uint8_t>(in[n])); ++n) out[n] = in[n];
  return n;
}

// Copies `bytes` to `out` as redirected output and moves `column` along;
// returns the end of what was written. `out` has room for
// largest_redirected(bytes.size()) bytes.
char* copy_redirected(std::string_view bytes, char* out, int& column) {
  const char* in = bytes.data();
  const char* const end = in + bytes.size();
  const char* counted = in;    // the column is counted up to here
  const char* unchanged = in;  // from here on bytes went out as themselves
  for (;;) {
    const std::size_t run = copy_plain_run(in, end, out, static_cast<std::size_t>(in - unchanged));
    in += run;
    out += run;
    if (in == end) break;
    const auto code = static_cast<std::uint8_t>(*in);
    column += static_cast<int>(in - counted);
    counted = ++in;
    if (code == 10 || code == 13) {
      *out++ = '\r';
      *out++ = '\n';
      column = 0;
      unchanged = in;
    } else if (code == 9) {
      *out++ = '\t';
      column = ((column + 1) / TAB_STOP + 1) * TAB_STOP;
    } else {
      *out++ = static_cast<char>(code);
      column = 0;  // 11 and 12
    }
  }
  column += static_cast<int>(end - counted);
  return out;
}

char* copy_line_end(char* out) {
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

void write_redirected(std::string_view bytes) {
  char* const start = room_for(largest_redirected(bytes.size()));
  char* const end = copy_redirected(bytes, start, state().redirected_column);
  if (end != start) terminal().write(std::string_view(start, static_cast<std::size_t>(end - start)));
}

// The line-fit rule for a target of `width` whose column is `column`.
bool fits(int width, int column, std::size_t item_length) {
  if (width == UNLIMITED_WIDTH) return true;
  return item_length < 256 && static_cast<std::size_t>(width - column) >= item_length;
}

// One item of a print sequence to redirected standard output: the same
// steps as for any target, with the bytes gathered into one write.
void print_redirected(std::string_view text, Separator separator) {
  int column = state().redirected_column;
  char* const start = room_for(largest_redirected(text.size()));
  char* out = start;
  if (!fits(SCREEN_WIDTH, column, text.size()) && column != 0) {
    out = copy_line_end(out);
    column = 0;
  }
  out = copy_redirected(text, out, column);
  switch (separator) {
    case SEP_NONE:
      break;
    case SEP_ZONE: {
      const int blanks = zone_blanks(column);
      if (SCREEN_WIDTH - column >= blanks + ZONE_WIDTH) {
        std::memset(out, ' ', static_cast<std::size_t>(blanks));
        out += blanks;
        column += blanks;
      } else if (column != 0) {
        out = copy_line_end(out);
        column = 0;
      }
      break;
    }
    case SEP_LINE_END:
      out = copy_line_end(out);
      column = 0;
      break;
  }
  state().redirected_column = column;
  if (out != start) terminal().write(std::string_view(start, static_cast<std::size_t>(out - start)));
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
  return fits(width, target_column(target, where), item_length);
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
  int blanks = zone_blanks(column);
  if (width == UNLIMITED_WIDTH || width - column >= blanks + ZONE_WIDTH) {
    write_item(target, std::string(static_cast<std::size_t>(blanks), ' '), where);
  } else if (column != 0) {
    line_end(target, where);
  }
}

namespace {

// One item on the screen.
void print_item(OutputTarget target, std::string_view text, Separator separator, Where where) {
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

}  // namespace

void print_text(OutputTarget target, std::string_view text, Separator separator, Where where) {
  if (!target.is_console()) {
    print_to_text_file(target.file_number, text, separator, where);
    return;
  }
  if (terminal().output_broken()) standard_output_broken(where);
  if (console_is_redirected()) {
    print_redirected(text, separator);
    return;
  }
  print_item(target, text, separator, where);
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
