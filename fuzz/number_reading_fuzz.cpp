// Random bytes through the number-reading rule for every target, and random
// single values through the number text form; the fast paths of both
// against their general paths.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "conventions/number_reading.h"
#include "conventions/number_text.h"
#include "numbers/number_reading_paths.h"
#include "numbers/number_text_buffer.h"
#include "numbers/number_text_paths.h"

namespace {

using conventions::NumberType;

void check(bool condition) {
  if (!condition) std::abort();
}

// What one reader makes of the text: the value and end, or the error.
struct Outcome {
  double value = 0;
  std::size_t end = 0;
  std::optional<conventions::ErrorNumber> error;
};

template <typename Reader>
Outcome outcome_of(Reader reader, std::string_view text, NumberType target) {
  try {
    const conventions::ReadNumber read = reader(text, target, CONVENTIONS_HERE);
    return {read.value, read.end, std::nullopt};
  } catch (const conventions::RunTimeError& error) {
    return {0, 0, error.number()};
  }
}

// The fast path, where it applies, gives what the general rule gives.
void fast_as_general(std::string_view text, NumberType target) {
  const Outcome fast = outcome_of(conventions::read_number, text, target);
  const Outcome general = outcome_of(conventions::read_number_in_general, text, target);
  check(fast.error == general.error && fast.end == general.end);
  check(std::memcmp(&fast.value, &general.value, sizeof fast.value) == 0);
}

void read_as(std::string_view text, NumberType target) {
  fast_as_general(text, target);
  try {
    const conventions::ReadNumber read = conventions::read_number(text, target);
    check(read.end <= text.size());
    check(std::isfinite(read.value));
    if (target == NumberType::SINGLE)
      check(static_cast<double>(static_cast<float>(read.value)) == read.value);
    if (target == NumberType::INT16) {
      check(read.value == std::trunc(read.value) && read.value >= -32768 && read.value <= 32767);
    }
  } catch (const conventions::RunTimeError& error) {
    // The harness stands in for a program's top level here.
    check(error.number() == conventions::OVERFLOW_ERROR || error.number() == conventions::TYPE_MISMATCH);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  read_as(text, NumberType::DOUBLE);
  read_as(text, NumberType::SINGLE);
  read_as(text, NumberType::INT16);
  try {
    conventions::value_of_text(text);
  } catch (const conventions::RunTimeError&) {
  }

  // Every four bytes as a single value: its text is short and reads back
  // as a value within the seven digits it shows.
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    float value;
    std::memcpy(&value, data + i, sizeof value);
    const std::string number = conventions::number_text(value);
    check(!number.empty() && number.size() <= 13);
    // The short ways give what the general path gives.
    char general[conventions::LONGEST_NUMBER_TEXT];
    check(number == std::string_view(general, conventions::single_number_text_in_general(value, general)));
    if (std::isnan(value)) continue;
    check(number[0] == (std::signbit(value) && value != 0 ? '-' : ' '));
    if (std::isinf(value)) continue;
    try {
      const double back = conventions::parse_number(number, NumberType::DOUBLE);
      check(std::fabs(back - value) <= 5e-7 * std::fabs(static_cast<double>(value)));
    } catch (const conventions::RunTimeError&) {
      check(false);
    }
  }
  return 0;
}
