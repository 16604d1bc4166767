#include "program/program_start.h"

#include <string>

#include "conventions/files.h"
#include "conventions/program.h"
#include "printing/console_state.h"
#include "program/end_pause.h"
#include "runtime/runtime.h"

namespace conventions {
namespace {

constexpr std::size_t COMMAND_TAIL_LIMIT = 126;

void finish() {
  finish_console();
  terminal().restore();
}

int report_and_end(const RunTimeError& error) {
  show_error_report(error.number(), error.site());
  close_all_files_after_error();
  end_pause();
  finish();
  return 255;
}

}  // namespace

int run_program_on(Runtime& runtime, std::string_view module_name, int argc, char** argv,
                   void (*main_routine)()) {
  ProgramState& state = runtime.program;
  state.module_name = std::string(module_name.substr(0, 8));
  state.module_name.resize(8, ' ');
  // The command tail as the system would pass it: the words after the
  // program's name, each behind one blank.
  state.raw_tail.clear();
  for (int k = 1; k < argc; ++k) {
    state.raw_tail += ' ';
    state.raw_tail += argv[k];
  }
  if (state.raw_tail.size() > COMMAND_TAIL_LIMIT) state.raw_tail.resize(COMMAND_TAIL_LIMIT);

  // Nothing of the screen is changed yet: the console's writer tells the
  // terminal what puts it back as it goes.
  runtime.terminal.start({});
  start_console();
  try {
    try {
      main_routine();
      end_program();
    } catch (const ProgramExit& exit) {
      finish();
      return exit.exit_code;
    }
  } catch (const RunTimeError& error) {
    return report_and_end(error);
  }
}

}  // namespace conventions
