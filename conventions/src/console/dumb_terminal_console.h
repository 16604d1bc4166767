// The console on a terminal that takes no escape sequences: what the screen
// would show, written as text (see DumbTerminalOutput). Nothing of the
// screen is kept: the cursor is the output's column, colours, cursor shapes
// and clearing send nothing, a typed line is written once at its end, and
// a refused key beeps.
#pragma once

#include "console/console_kind.h"
#include "printing/dumb_terminal_output.h"
#include "terminal/terminal.h"

namespace conventions {

class DumbTerminalConsole final : public ConsoleKind {
 public:
  explicit DumbTerminalConsole(Terminal& terminal) : terminal_(terminal), output_(terminal) {}

  DumbTerminalOutput& dumb_terminal_output() { return output_; }

  PrintTarget& output() override { return output_; }
  CursorPosition cursor() const override { return {1, output_.column() + 1}; }
  void write_straight(std::string_view text) override;
  void straight_line_end() override;
  void set_cursor_shape(CursorShape) override {}
  void clear() override {}
  void set_attribute(std::uint8_t) override {}
  void flush() override { terminal_.flush(); }
  void finish() override { terminal_.flush(); }

  void begin_typed_line() override {}
  void show_typed_line(const std::string&, std::size_t) override {}
  void refuse_key() override;
  void end_typed_line(const std::string& line) override { write_straight(line); }

 private:
  Terminal& terminal_;
  DumbTerminalOutput output_;
};

}  // namespace conventions
