// What the two kinds that keep nothing of the screen share: standard output
// as bytes (redirected) and a terminal that takes no escape sequences. The
// cursor is the output's column; cursor shapes, clearing and colours send
// nothing; a typed line is written once at its end, behind its prompt as
// typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console_kind.h"
#include "printing/print_target.h"
#include "terminal/terminal.h"

namespace conventions {

class TextConsole : public ConsoleKind {
 public:
  CursorPosition cursor() const override { return {1, target_.column() + 1}; }
  void set_cursor_shape(CursorShape) override {}
  void clear() override {}
  void set_attribute(std::uint8_t) override {}
  void flush() override { terminal_.flush(); }
  void finish() override { terminal_.flush(); }

  void begin_typed_line() override {}
  void show_typed_line(const std::string&, std::size_t) override {}
  void end_typed_line(const std::string& line) override { write_straight(line); }

 protected:
  // `target` is the kind's own output, whose column is the cursor's.
  TextConsole(Terminal& terminal, const PrintTarget& target) : terminal_(terminal), target_(target) {}

  Terminal& terminal_;

 private:
  const PrintTarget& target_;
};

}  // namespace conventions
