// The console on a terminal that takes no escape sequences: what the screen
// would show, written as text (see DumbTerminalOutput); a refused key
// beeps.
#pragma once

#include "console/text_console.h"
#include "printing/dumb_terminal_output.h"
#include "terminal/terminal.h"

namespace conventions {

class DumbTerminalConsole final : public TextConsole {
 public:
  explicit DumbTerminalConsole(Terminal& terminal) : TextConsole(terminal, output_), output_(terminal) {}

  DumbTerminalOutput& dumb_terminal_output() { return output_; }

  PrintTarget& output() override { return output_; }
  void write_straight(std::string_view text) override;
  void straight_line_end() override;
  void refuse_key() override;

 private:
  DumbTerminalOutput output_;
};

}  // namespace conventions
