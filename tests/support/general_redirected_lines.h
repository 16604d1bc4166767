// Lines of redirected output by the general path, as the reference of the
// copy that looks only at 10 and 13: each line put with its column
// counted, then its line end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "printing/redirected_output.h"
#include "terminal/terminal.h"
#include "testing/fake_terminal.h"

namespace testing_support {

inline std::string general_redirected_lines(std::string_view text, std::size_t width) {
  FakeTerminal device;
  device.output_terminal = false;
  conventions::Terminal terminal(device);
  conventions::RedirectedOutput output;
  output.send_to(terminal);
  output.start();
  for (std::size_t at = 0; at < text.size(); at += width) {
    output.put(text.substr(at, width));
    output.line_end();
  }
  output.end_item();
  terminal.flush();
  return device.output;
}

}  // namespace testing_support
