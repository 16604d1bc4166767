/*
 * Cleans the command tail, writes error reports and ends runs. The functions that end a run close
 * the files and then throw ProgramExit with the exit code, so they do not return to their caller.
 * Where the console is flushed before the throw, fail_if_output_failed comes right after it, so
 * that a write failing only then still counts.
 */
#include "conventions/program.h"

#include <string>

#include "console/broken_output.h"
#include "console/console_state.h"
#include "conventions/files.h"
#include "program/end_pause.h"
#include "program/program_state.h"
#include "program/report_line.h"
#include "terminal/terminal.h"

namespace conventions {

std::string command_tail() {
  std::string_view raw = program_state().raw_tail;
  std::size_t start = raw.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  raw.remove_prefix(start);
  // The length 2 keeps the NUL in the set, where it would otherwise end the literal. A raw tail of
  // two blanks, "a b", a carriage return and "c" is cut to "a b" here.
  raw = raw.substr(0, raw.find_first_of(std::string_view("\r\0", 2)));
  return dos_upper(raw);
}

void show_error_report(ErrorNumber number, CallSite site) {
  const ReportLine report(number, program_state().module_name, site);
  const std::string_view line = report.text();
  if (!terminal().output_broken()) {
    console_in_use().straight_line_end();
    console_in_use().write_straight(line);
    console_in_use().straight_line_end();
    console_in_use().flush();
  }
  // Standard output cannot take it (or could not, just now): standard error does.
  if (terminal().output_broken()) terminal().write_error_output(report.with_line_ends());
}

void end_program(Where where) {
  close_all_files(where);
  // What is still buffered goes out now, so that a failure is reported.
  console_in_use().flush();
  fail_if_output_failed(where);
  throw ProgramExit{0};
}

void end_when_output_goes() { console_state().end_when_output_goes(); }

void break_program(Where where) {
  terminal().discard_typeahead();
  console_in_use().write_straight("*Break*");
  close_all_files(where);
  console_in_use().flush();
  fail_if_output_failed(where);
  // The pause comes after the files are closed, so their closing does not wait for a key.
  throw ProgramExit{end_pause() ? QUIT_EXIT_CODE : 0};
}

void keyboard_lost_end(Where where) {
  terminal().discard_typeahead();
  close_all_files(where);
  throw ProgramExit{LOST_KEYBOARD_EXIT_CODE};
}

void quit_program(Where where) {
  terminal().discard_typeahead();
  close_all_files(where);
  console_in_use().flush();
  fail_if_output_failed(where);
  throw ProgramExit{QUIT_EXIT_CODE};
}

}  // namespace conventions
