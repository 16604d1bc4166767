// How a test's failure message shows the library's errors: a run-time error
// by its number and message, a host error by its number.
#pragma once

#include <ostream>

#include "conventions/run_time_error.h"
#include "ports/host_error.h"

namespace conventions {

inline void PrintTo(ErrorNumber number, std::ostream* out) {
  *out << static_cast<int>(number) << " (" << error_message(number) << ")";
}

inline void PrintTo(HostError error, std::ostream* out) { *out << "HostError " << static_cast<int>(error); }

}  // namespace conventions
