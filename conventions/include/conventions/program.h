// Program start, the error report, and the three ends of a program.
#pragma once

#include <string>
#include <string_view>

#include "conventions/run_time_error.h"

namespace conventions {

// What a program tells of itself when asked on the Linux command line.
struct ProgramAbout {
  std::string_view usage;    // for --help: a few plain lines, each ended by a line feed
  std::string_view version;  // for --version, behind the program's name
};

// Runs a program's main routine with the library set up around it: the
// console, break watching, the report of a run-time error and the end pause.
// `module_name` is the program's name, padded to 8 characters in reports.
// Returns the exit code (0, or 255 after an error report).
// A command line of exactly --help or --version is answered from `about` on
// standard output, as plain text, before anything else: no routine runs, no
// file and no terminal setting is touched, and the exit code is 0.
int run_program(std::string_view module_name, int argc, char** argv, void (*main_routine)(),
                const ProgramAbout& about);

// The command tail: front blanks removed, cut at CR or NUL, upper-cased.
std::string command_tail();

// The normal end: closes all files, exit code 0. Standard output that
// failed meanwhile and was not yet reported is reported here.
[[noreturn]] void end_program(Where where = CONVENTIONS_HERE);
// The end after Ctrl-C or Ctrl-Break while a line is read: "*Break*", exit 0.
[[noreturn]] void break_program(Where where = CONVENTIONS_HERE);
// The end by the terminal's quit key (Ctrl-\) at a wait for a key: at once,
// nothing written, the keys typed ahead thrown away, files closed, exit
// QUIT_EXIT_CODE, as a program ended by that key has.
inline constexpr int QUIT_EXIT_CODE = 131;
[[noreturn]] void quit_program(Where where = CONVENTIONS_HERE);

// The end of a program that lost its keyboard while it waited for a key
// (the terminal hung up, or the shell's job left the program behind in the
// background): at once, nothing more written to the terminal, files
// closed, exit LOST_KEYBOARD_EXIT_CODE, as a program ended by the hang-up
// signal has.
inline constexpr int LOST_KEYBOARD_EXIT_CODE = 129;
[[noreturn]] void keyboard_lost_end(Where where = CONVENTIONS_HERE);

// Says that what the program writes to standard output is its work (a file
// viewer): once the output has gone (closed, or its reader left) nothing is
// left to do, and the program ends quietly with exit code 0. A program whose
// work is files drops what it would write and goes on to its normal end.
void end_when_output_goes();

// Writes the report of error `number` raised at `site` to standard output,
// or to standard error when standard output cannot take it.
void show_error_report(ErrorNumber number, CallSite site);

// Thrown by end_program and break_program to unwind to run_program.
struct ProgramExit {
  int exit_code;
};

}  // namespace conventions
