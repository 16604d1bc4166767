// A program's run on a runtime: the start, the main routine, and the end
// that every way out of it meets.
#pragma once

#include <string_view>

#include "conventions/program.h"
#include "runtime/runtime.h"

namespace conventions {

// Runs `main_routine` on `runtime`: the command tail taken, the terminal
// and the console started, a run-time error reported, every end closing
// the files and putting the terminal back. Returns the exit code. A command
// line of exactly --help or --version is answered from `about` instead.
int run_program_on(Runtime& runtime, std::string_view module_name, int argc, char** argv,
                   void (*main_routine)(), const ProgramAbout& about = {});

}  // namespace conventions
