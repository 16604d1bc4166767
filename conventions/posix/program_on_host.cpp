// The program start on the host: the real terminal and file system under
// one runtime for the whole run.
#include <unistd.h>

#include <new>

#include "conventions/program.h"
#include "posix/file_size_limit.h"
#include "posix/memory_reserve.h"
#include "posix/posix_calls.h"
#include "posix/posix_file_system.h"
#include "posix/posix_terminal_device.h"
#include "posix/standard_descriptors.h"
#include "program/report_line.h"
#include "runtime/program_start.h"

namespace conventions {
namespace {

// Memory ran out before there was a runtime to report it: the report's
// line alone, straight to standard output, or to standard error when that
// cannot take it.
int out_of_memory_at_start(std::string_view module_name, Where where) {
  const std::string_view report =
      ReportLine(OUT_OF_MEMORY, module_name, CallSite::from(where)).with_line_ends();
  if (posix_calls().write(STDOUT_FILENO, report.data(), report.size()) != static_cast<ssize_t>(report.size()))
    posix_calls().write(STDERR_FILENO, report.data(), report.size());
  return 255;
}

}  // namespace

int run_program(std::string_view module_name, int argc, char** argv, void (*main_routine)(),
                const ProgramAbout& about) {
  if (!take_memory_reserve()) return out_of_memory_at_start(module_name, CONVENTIONS_HERE);
  try {
    // Before anything opens a file: no file may take a standard descriptor.
    const ClosedStandardDescriptors closed = fill_closed_standard_descriptors();
    let_writes_past_the_file_size_limit_fail();
    PosixTerminalDevice terminal_device(closed.output);
    PosixFileSystem file_system_port;
    Runtime runtime(terminal_device, file_system_port);
    return run_program_on(runtime, module_name, argc, argv, main_routine, about);
  } catch (const std::bad_alloc&) {
    // Before the runtime could take it, or again while it reported.
    return out_of_memory_at_start(module_name, CONVENTIONS_HERE);
  }
}

}  // namespace conventions
