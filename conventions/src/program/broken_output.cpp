/*
 * Chooses between a run-time error, a silent return and a quiet exit with code 0.
 */
#include "program/broken_output.h"

#include "conventions/files.h"
#include "conventions/program.h"
#include "runtime/runtime.h"

namespace conventions {

void standard_output_broken(Where where) {
  // A failed write comes first, even when output is the program's work.
  if (const auto error = terminal().output_failure()) fail(*error, where);
  if (!runtime().program.output_is_work) return;
  close_all_files_after_error();
  throw ProgramExit{0};
}

}  // namespace conventions
