// The number of the run-time error that an action raises, 0 for none.
#pragma once

#include <functional>

#include "conventions/run_time_error.h"

namespace testing_support {

inline int error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const conventions::RunTimeError& error) {
    return error.number();
  }
  return 0;
}

}  // namespace testing_support
