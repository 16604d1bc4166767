// The report line of a run-time error, as the programs end their output
// with it: a line end, the message, " in module ", the program's name in a
// field of eight, " at address ", the place as two groups of four
// hexadecimal digits, a line end.
#pragma once

#include <regex>
#include <string>

namespace testing_support {

// A regular expression of the report of `message` (itself a regular
// expression) by `module` ("KESTRIN").
inline std::string report_pattern(const std::string& message, std::string module) {
  module.resize(8, ' ');
  return "\r\n" + message + " in module " + module + " at address [0-9A-F]{4}:[0-9A-F]{4}\r\n";
}

// The message of the report by `module` that ends `output`; "" when none
// ends it.
inline std::string reported_message(const std::string& output, const std::string& module) {
  std::smatch found;
  if (!std::regex_search(output, found, std::regex(report_pattern("([A-Za-z/ -]+)", module) + "$")))
    return "";
  return found[1].str();
}

}  // namespace testing_support
