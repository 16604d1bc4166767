#include "record_dump_viewer/dump_file.h"

#include <algorithm>
#include <limits>
#include <string_view>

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

// The most bytes of whole lines read at a time.
constexpr std::int64_t READ_BYTES = 64 * 1024;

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
  const std::int64_t line_count = count_lines(file_size, width);

  show_header(file_name, file_size, width, line_count);
  conventions::wait_key();

  // The file is read a block of whole lines at a time, the one line after
  // the count's included, and the block printed up to each pause in one
  // call. A block is read whole even where fewer lines are left: past the
  // end of the file it is NUL, and what lies past the lines is not shown.
  const std::int64_t lines_a_read = std::max<std::int64_t>(1, READ_BYTES / width);
  std::string lines(static_cast<std::size_t>(lines_a_read * width), '\0');
  const std::string_view block(lines);
  std::int64_t lines_shown = 0;
  for (std::int64_t lines_left = line_count + 1; lines_left > 0; lines_left -= lines_a_read) {
    conventions::get_record(DUMP_FILE_NUMBER, lines);
    const std::int64_t in_block = std::min(lines_left, lines_a_read);
    for (std::int64_t done = 0; done < in_block;) {
      const std::int64_t take = std::min(in_block - done, PAGE_LENGTH - lines_shown % PAGE_LENGTH);
      conventions::print_lines(
          CONSOLE,
          block.substr(static_cast<std::size_t>(done * width), static_cast<std::size_t>(take * width)),
          static_cast<std::size_t>(width));
      done += take;
      lines_shown += take;
      // A pause after every page of the count's lines, not after the one more.
      if (lines_shown % PAGE_LENGTH == 0 && lines_shown <= line_count) pause_after(lines_shown);
    }
  }

  conventions::close_files({DUMP_FILE_NUMBER});
  conventions::end_program();
}

}  // namespace kestrin
