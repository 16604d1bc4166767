// Keyboard input: prompted questions, the line editor, key waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "conventions/run_time_error.h"

namespace conventions {

inline constexpr std::size_t MAX_INPUT_LINE = 255;

// One destination of input_prompted.
struct InputTarget {
  enum class Kind { TEXT, FIXED_TEXT, INT16 };
  Kind kind;
  std::string* text = nullptr;     // TEXT and FIXED_TEXT
  std::size_t length = 0;          // FIXED_TEXT: the field's bytes
  std::int16_t* number = nullptr;  // INT16

  static InputTarget of_text(std::string& target) { return {Kind::TEXT, &target, 0, nullptr}; }
  static InputTarget of_fixed_text(std::string& field, std::size_t n) {
    return {Kind::FIXED_TEXT, &field, n, nullptr};
  }
  static InputTarget of_int16(std::int16_t& target) { return {Kind::INT16, nullptr, 0, &target}; }
};

void input_prompted(std::string_view prompt, bool suppress_question,
                    std::initializer_list<InputTarget> targets, Where where = CONVENTIONS_HERE);
std::string read_line(Where where = CONVENTIONS_HERE);
void wait_key();

}  // namespace conventions
