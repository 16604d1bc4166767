// The run-time error that an action raises, none when it raises none.
#pragma once

#include <functional>
#include <optional>

#include "conventions/run_time_error.h"
#include "tests/support/printed_errors.h"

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
