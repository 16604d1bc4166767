// The run-time error that an action raises, none when it raises none.
#pragma once

#include <functional>
#include <optional>
#include <ostream>

#include "conventions/run_time_error.h"

namespace conventions {

// How a test's failure message shows an error: its number and its message.
inline void PrintTo(ErrorNumber number, std::ostream* out) {
  *out << static_cast<int>(number) << " (" << error_message(number) << ")";
}

}  // namespace conventions

namespace testing_support {

inline std::optional<conventions::ErrorNumber> error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const conventions::RunTimeError& error) {
    return error.number();
  }
  return std::nullopt;
}

}  // namespace testing_support
