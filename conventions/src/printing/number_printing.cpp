// The number print items of number_text.h: the number text and one blank,
// as one item of a print sequence.
#include <cstddef>
#include <string>
#include <string_view>

#include "conventions/console.h"
#include "conventions/number_text.h"
#include "numbers/number_text_buffer.h"

namespace conventions {
namespace {

// The item of a number whose text stands in `item`, `length` bytes of it,
// with room for one more: the text and its blank.
std::string_view number_item(char* item, std::size_t length) {
  item[length++] = ' ';
  return std::string_view(item, length);
}

void print_number(OutputTarget target, char* item, std::size_t length, Separator separator, Where where) {
  print_text(target, number_item(item, length), separator, where);
}

}  // namespace

std::string number_item_text(std::int32_t value) {
  char item[LONGEST_NUMBER_TEXT + 1];
  return std::string(number_item(item, whole_number_text(value, item)));
}

void print_integer(OutputTarget target, std::int16_t value, Separator separator, Where where) {
  char item[LONGEST_NUMBER_TEXT + 1];
  print_number(target, item, whole_number_text(value, item), separator, where);
}

void print_long(OutputTarget target, std::int32_t value, Separator separator, Where where) {
  char item[LONGEST_NUMBER_TEXT + 1];
  print_number(target, item, whole_number_text(value, item), separator, where);
}

void print_single(OutputTarget target, float value, Separator separator, Where where) {
  char item[LONGEST_NUMBER_TEXT + 1];
  print_number(target, item, single_number_text(value, item), separator, where);
}

}  // namespace conventions
