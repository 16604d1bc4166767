#include "runtime/program_start.h"

#include <new>
#include <string>

#include "conventions/files.h"
#include "conventions/program.h"
#include "program/end_pause.h"
#include "runtime/runtime.h"

namespace conventions {
namespace {

constexpr std::size_t COMMAND_TAIL_LIMIT = 126;

void finish() {
  console_state().finish();
  terminal().finish();
}

// The answer to --help or --version, for the shell rather than the screen:
// plain text with line feeds alone, before the terminal is touched. The
// version answer has the GNU tools' form: the program, its package and its
// version, then the holder and the terms that packaging/copyright gives.
std::string about_text(std::string_view module_name, const ProgramAbout& about, std::string_view option) {
  if (option == "--help") return std::string(about.usage);
  constexpr std::string_view PACKAGE = "dos-console-tools";
  constexpr std::string_view COPYRIGHT =
      "Copyright (C) 2026 the dos-console-tools developers.\n"
      "No licence has been granted for this work yet: all rights are reserved.\n";
  std::string text;
  for (char c : module_name.substr(0, module_name.find(' '))) {
    text += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  text += " (";
  text += PACKAGE;
  text += ") ";
  text += about.version;
  text += '\n';
  text += COPYRIGHT;
  return text;
}

bool asks_about(int argc, char** argv) {
  if (argc != 2) return false;
  const std::string_view option = argv[1];
  return option == "--help" || option == "--version";
}

int report_and_end(const RunTimeError& error) {
  bool quit = false;
  try {
    show_error_report(error.number(), error.site());
    close_all_files_after_error();
    quit = end_pause();
  } catch (const std::bad_alloc&) {
    // Memory ran out again on the way: the terminal is still put back.
  }
  finish();
  return quit ? QUIT_EXIT_CODE : 255;
}

}  // namespace

int run_program_on(Runtime& runtime, std::string_view module_name, int argc, char** argv,
                   void (*main_routine)(), const ProgramAbout& about) {
  if (asks_about(argc, argv)) {
    runtime.terminal.write(about_text(module_name, about, argv[1]));
    runtime.terminal.flush();
    return 0;
  }
  try {
    try {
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
      runtime.terminal.start();
      runtime.console.start(runtime.terminal);
      main_routine();
      end_program();
    } catch (const ProgramExit& exit) {
      finish();
      return exit.exit_code;
    }
  } catch (const RunTimeError& error) {
    return report_and_end(error);
  } catch (const std::bad_alloc&) {
    // Memory ran out wherever it was asked for: the run-time error for it,
    // reported as any other once the unwinding has given the memory back.
    return report_and_end(RunTimeError(OUT_OF_MEMORY, CallSite::from(std::source_location::current())));
  }
}

}  // namespace conventions
