// The program start on the host: the real terminal and file system under
// one runtime for the whole run.
#include "conventions/program.h"
#include "posix/file_size_limit.h"
#include "posix/posix_file_system.h"
#include "posix/posix_terminal_device.h"
#include "posix/standard_descriptors.h"
#include "runtime/program_start.h"

namespace conventions {

int run_program(std::string_view module_name, int argc, char** argv, void (*main_routine)(),
                const ProgramAbout& about) {
  // Before anything opens a file: no file may take a standard descriptor.
  const ClosedStandardDescriptors closed = fill_closed_standard_descriptors();
  let_writes_past_the_file_size_limit_fail();
  PosixTerminalDevice terminal_device(closed.output);
  PosixFileSystem file_system_port;
  Runtime runtime(terminal_device, file_system_port);
  return run_program_on(runtime, module_name, argc, argv, main_routine, about);
}

}  // namespace conventions
