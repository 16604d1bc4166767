// The number print items of number_text.h: the number text and one blank,
// as one item of a print sequence.
#include <cstddef>
#include <string>
#include <string_view>

#include "conventions/console.h"
#include "conventions/number_text.h"
#include "numbers/number_text_buffer.h"
#include "printing/text_file_printing.h"

namespace conventions {
namespace {

// The longest item of a number: its text and the blank.
constexpr std::size_t LONGEST_NUMBER_ITEM = LONGEST_NUMBER_TEXT + 1;

// The item of a number: the number text that `text` writes into the bytes
// it is given, and one blank behind it; its length.
template <typename Text>
std::size_t number_item(char* item, Text text) {
  const std::size_t length = text(item);
  item[length] = ' ';
  return length + 1;
}

// A number item on the console, formed aside. Out of line, so that an item
// into a file does not carry its room.
template <typename Text>
[[gnu::noinline]] void print_number_on_console(Separator separator, Where where, Text text) {
  char item[LONGEST_NUMBER_ITEM];
  print_text(CONSOLE, std::string_view(item, number_item(item, text)), separator, where);
}

// The item of the number whose text `text` writes, on the target. An item
// into a text file is formed in the file's buffer. The print operations
// below are flattened: every step of an item into a file is inline in
// them, so that the file's target stays in registers.
template <typename Text>
[[gnu::always_inline]] inline void print_number(OutputTarget target, Separator separator, Where where,
                                                Text text) {
  if (target.is_console()) {
    print_number_on_console(separator, where, text);
    return;
  }
  print_formed_into_text_file<LONGEST_NUMBER_ITEM>(
      target.file_number, [text](char* item) { return number_item(item, text); }, separator, where);
}

}  // namespace

std::string number_item_text(std::int32_t value) {
  char item[LONGEST_NUMBER_ITEM];
  return std::string(item, number_item(item, [value](char* text) { return whole_number_text(value, text); }));
}

[[gnu::flatten]] void print_integer(OutputTarget target, std::int16_t value, Separator separator,
                                    Where where) {
  print_number(target, separator, where, [value](char* text) { return whole_number_text(value, text); });
}

[[gnu::flatten]] void print_long(OutputTarget target, std::int32_t value, Separator separator, Where where) {
  print_number(target, separator, where, [value](char* text) { return whole_number_text(value, text); });
}

[[gnu::flatten]] void print_single(OutputTarget target, float value, Separator separator, Where where) {
  print_number(target, separator, where, [value](char* text) { return single_number_text(value, text); });
}

}  // namespace conventions
