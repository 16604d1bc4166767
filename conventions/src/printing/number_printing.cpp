// The number print items of number_text.h: the number text and one blank,
// as one item of a print sequence.
#include <string>

#include "conventions/console.h"
#include "conventions/number_text.h"

namespace conventions {
namespace {

void print_number(OutputTarget target, std::string item, Separator separator, Where where) {
  item += ' ';
  print_text(target, item, separator, where);
}

}  // namespace

void print_integer(OutputTarget target, std::int16_t value, Separator separator, Where where) {
  print_number(target, number_text(value), separator, where);
}

void print_long(OutputTarget target, std::int32_t value, Separator separator, Where where) {
  print_number(target, number_text(value), separator, where);
}

void print_single(OutputTarget target, float value, Separator separator, Where where) {
  print_number(target, number_text(value), separator, where);
}

}  // namespace conventions
