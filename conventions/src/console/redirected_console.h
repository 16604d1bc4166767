// The console as standard output in bytes: redirected to a file or a pipe,
// and standard output before the console starts and after it ends. A
// refused key has nothing to say to a file or a pipe.
#pragma once

#include "console/text_console.h"
#include "printing/redirected_output.h"
#include "terminal/terminal.h"

namespace conventions {

class RedirectedConsole final : public TextConsole {
 public:
  explicit RedirectedConsole(Terminal& terminal) : TextConsole(terminal, output_) {
    output_.send_to(terminal);
  }

  // Column 0, as at the start of a run.
  void start() { output_.start(); }
  RedirectedOutput& redirected_output() { return output_; }

  PrintTarget& output() override { return output_; }
  void write_straight(std::string_view text) override;
  void straight_line_end() override;
  void refuse_key() override {}

 private:
  RedirectedOutput output_;
};

}  // namespace conventions
