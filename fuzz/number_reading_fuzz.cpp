// Random bytes through the number-reading rule for every target, and random
// single values through the number text form.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "conventions/number_reading.h"
#include "conventions/number_text.h"

namespace {

using conventions::NumberType;

void check(bool condition) {
  if (!condition) std::abort();
}

void read_as(std::string_view text, NumberType target) {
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
