#include "record_dump_viewer/dump_file.h"

#include <algorithm>
#include <limits>

#include "conventions/console.h"
#include "conventions/files.h"
#include "conventions/keyboard.h"
#include "conventions/number_reading.h"
#include "conventions/number_text.h"
#include "conventions/program.h"

namespace kestrin {
namespace {

using conventions::CONSOLE;
using conventions::print_text;
using conventions::SEP_LINE_END;
using conventions::SEP_NONE;

// The most bytes of whole lines read and printed at a time.
constexpr std::int64_t READ_BYTES = 4096;

// A counter in the number text form, followed by its blank. Counters of
// files past 32 767 bytes no longer fit 16 bits; they keep the same form.
void print_count(std::int64_t value, conventions::Separator separator) {
  if (value >= std::numeric_limits<std::int16_t>::min() &&
      value <= std::numeric_limits<std::int16_t>::max()) {
    conventions::print_integer(CONSOLE, static_cast<std::int16_t>(value), separator);
  } else if (value >= std::numeric_limits<std::int32_t>::min() &&
             value <= std::numeric_limits<std::int32_t>::max()) {
    conventions::print_long(CONSOLE, static_cast<std::int32_t>(value), separator);
  } else {
    // Beyond 32 bits only lengths of huge files: never negative.
    std::string text(1, ' ');
    text += std::to_string(value);
    text += ' ';
    print_text(CONSOLE, text, separator);
  }
}

void show_header(const std::string& file_name, std::int64_t size, std::int16_t width,
                 std::int64_t line_count) {
  print_text(CONSOLE, "", SEP_LINE_END);
  print_text(CONSOLE, "File: ", SEP_NONE);
  print_text(CONSOLE, file_name, SEP_LINE_END);
  print_text(CONSOLE, "Size:", SEP_NONE);
  print_count(size, SEP_NONE);
  print_text(CONSOLE, " bytes", SEP_LINE_END);
  print_text(CONSOLE, "Lines @", SEP_NONE);
  conventions::print_integer(CONSOLE, width, SEP_NONE);
  print_text(CONSOLE, "characters each: ", SEP_NONE);
  print_count(line_count, SEP_LINE_END);
  print_text(CONSOLE, "", SEP_LINE_END);
  print_text(CONSOLE, "(Hit key to begin dumping file to screen)", SEP_LINE_END);
}

void pause_after(std::int64_t lines_shown) {
  conventions::set_colour(15, 0);
  print_text(CONSOLE, "Hit a key... (", SEP_NONE);
  print_count(lines_shown, SEP_NONE);
  print_text(CONSOLE, ")", SEP_LINE_END);
  conventions::set_colour(7, 0);
  conventions::wait_key();
}

}  // namespace

std::int16_t settle_width(const std::optional<std::string>& width_text) {
  if (!width_text) return DEFAULT_WIDTH;
  return conventions::round_to_int16(conventions::value_of_text(*width_text));
}

std::int64_t count_lines(std::int64_t file_size, std::int64_t width) {
  const std::int64_t quotient = file_size / width;
  const std::int64_t twice_remainder = 2 * (file_size % width);
  if (twice_remainder > width) return quotient + 1;
  if (twice_remainder == width) return quotient + (quotient % 2);
  return quotient;
}

void dump_file(const std::string& file_name, const std::optional<std::string>& width_text) {
  const std::int16_t width = settle_width(width_text);

  // A pattern search for ordinary files: directories and hidden files fail it.
  if (conventions::list_directory(file_name).empty()) {
    print_text(CONSOLE, "Cannot open ", SEP_NONE);
    print_text(CONSOLE, file_name, SEP_LINE_END);
    conventions::end_program();
  }

  if (width < 0) conventions::fail(conventions::ILLEGAL_FUNCTION_CALL);
  std::string line_buffer(static_cast<std::size_t>(width), ' ');

  // A record length of 0 is refused here.
  conventions::open_file(file_name, DUMP_FILE_NUMBER, width, conventions::MODE_BINARY);

  // The length is held in 64 bits, so that a file of any size is counted
  // and shown whole; up to 32 767 bytes this is the 16-bit count.
  const std::int64_t file_size = conventions::file_length_64(DUMP_FILE_NUMBER);
  std::int64_t line_count = count_lines(file_size, width);

  show_header(file_name, file_size, width, line_count);
  conventions::wait_key();

  // The lines up to the next pause are read and printed together, as
  // many as fit in READ_BYTES (one at least): a read and a print for many
  // lines, and no more memory for a wide line than for one.
  const std::int64_t lines_a_read = std::clamp<std::int64_t>(READ_BYTES / width, 1, PAGE_LENGTH);
  std::string lines;
  std::int64_t page_lines = 0;
  std::int64_t lines_shown = 0;
  while (line_count >= 1) {
    const std::int64_t take = std::min({line_count, PAGE_LENGTH - page_lines, lines_a_read});
    lines.resize(static_cast<std::size_t>(take * width));
    conventions::get_record(DUMP_FILE_NUMBER, lines);
    conventions::print_lines(CONSOLE, lines, static_cast<std::size_t>(width));
    line_count -= take;
    page_lines += take;
    lines_shown += take;
    if (page_lines == PAGE_LENGTH) {
      pause_after(lines_shown);
      page_lines = 0;
    }
  }

  // The rest of a line rounded down, or a line wholly past the end.
  line_buffer.assign(static_cast<std::size_t>(width), ' ');
  conventions::get_record(DUMP_FILE_NUMBER, line_buffer);
  print_text(CONSOLE, line_buffer, SEP_LINE_END);

  conventions::close_files({DUMP_FILE_NUMBER});
  conventions::end_program();
}

}  // namespace kestrin
