// The line of a run-time error's report, without its line ends: the
// message, " in ", "module ", the program's name in 8 characters, " at
// address " and the call site as two groups of four hexadecimal digits.
// It is made in place, without asking for memory, so that it can be written
// when none is left.
#pragma once

#include <cstddef>
#include <string_view>

#include "conventions/run_time_error.h"

namespace conventions {

class ReportLine {
 public:
  // `module_name` is cut or padded with blanks to 8 characters.
  ReportLine(ErrorNumber number, std::string_view module_name, CallSite site);
  std::string_view text() const { return {text_ + 2, length_}; }
  // With a carriage return and a line feed in front and behind: the report
  // as it is written where no console is.
  std::string_view with_line_ends() const { return {text_, length_ + 4}; }

 private:
  // The longest message, the fixed words, the name, the place and the line ends.
  static constexpr std::size_t ROOM = 132;
  char text_[ROOM];
  std::size_t length_ = 0;  // of the line alone
};

}  // namespace conventions
