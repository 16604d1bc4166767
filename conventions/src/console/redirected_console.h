// The console as standard output in bytes: redirected to a file or a pipe,
// and standard output before the console starts and after it ends. Nothing of the screen is kept: the
// cursor is the output's column, a typed line is written once at its end.
#pragma once

#include "console/console_kind.h"
#include "printing/redirected_output.h"
#include "terminal/terminal.h"

namespace conventions {

class RedirectedConsole final : public ConsoleKind {
 public:
  explicit RedirectedConsole(Terminal& terminal) : terminal_(terminal) { output_.send_to(terminal); }

  // Column 0, as at the start of a run.
  void start() { output_.start(); }
  RedirectedOutput& redirected_output() { return output_; }

  PrintTarget& output() override { return output_; }
  CursorPosition cursor() const override { return {1, output_.column() + 1}; }
  void write_straight(std::string_view text) override;
  void straight_line_end() override;
  void set_cursor_shape(CursorShape) override {}
  void clear() override {}
  void set_attribute(std::uint8_t) override {}
  void flush() override { terminal_.flush(); }
  void finish() override { terminal_.flush(); }

  // The file or the pipe gets the line once, behind its prompt as typed;
  // a refusal has nothing to say to it.
  void begin_typed_line() override {}
  void show_typed_line(const std::string&, std::size_t) override {}
  void refuse_key() override {}
  void end_typed_line(const std::string& line) override { write_straight(line); }

 private:
  Terminal& terminal_;
  RedirectedOutput output_;
};

}  // namespace conventions
