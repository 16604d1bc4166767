// The one console of the run: the screen model and its writer, or the
// column count of redirected standard output.
#pragma once

#include <memory>

#include "screen/screen_model.h"
#include "screen/terminal_writer.h"

namespace conventions {

struct ConsoleState {
  // Redirected output: every byte as itself, a line end as 13 10, and the
  // column counted by the console itself. The bytes of one item, with the
  // line ends and blanks around it, are gathered here and go to the
  // terminal in one write.
  struct Gathered {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
  };

  bool redirected = true;
  int redirected_column = 0;
  std::unique_ptr<TerminalWriter> writer;
  std::unique_ptr<ScreenModel> screen;
  Gathered gathered;
};

// Takes the screen as it finds it; called once by run_program.
void start_console();
// Puts the terminal back; safe to call more than once.
void finish_console();

}  // namespace conventions
