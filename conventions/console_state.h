// The one console of the run: the screen model and its writer, or the
// column count of redirected standard output.
#pragma once

#include <memory>

#include "conventions/screen_model.h"
#include "conventions/terminal_writer.h"

namespace conventions {

struct ConsoleState {
  bool redirected = true;
  int redirected_column = 0;
  std::unique_ptr<TerminalWriter> writer;
  std::unique_ptr<ScreenModel> screen;
};

// Takes the screen as it finds it; called once by run_program.
void start_console();
// Puts the terminal back; safe to call more than once.
void finish_console();
ConsoleState& console_state();

}  // namespace conventions
