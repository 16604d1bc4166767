/*
 * Turns the state of standard output into a run-time error, a quiet end or nothing. A failed write
 * is raised first, so even a program that would end quietly reports it.
 */
#include "console/broken_output.h"

#include "console/console_state.h"
#include "conventions/files.h"
#include "conventions/program.h"
#include "dos_files/dos_error_table.h"
#include "terminal/terminal.h"

namespace conventions {

void fail_if_output_failed(Where where) {
  const HostError error = terminal().output_failure();
  if (error != HostError::NONE) fail(dos_error(HostOperation::DEVICE_WRITE, error), where);
}

void standard_output_broken(Where where) {
  fail_if_output_failed(where);
  if (!console_state().ends_when_output_goes()) return;
  close_all_files_after_error();
  throw ProgramExit{0};
}

}  // namespace conventions
