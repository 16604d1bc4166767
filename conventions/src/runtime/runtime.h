// The one runtime of a program: its ports to the host and every piece of
// state that lives from the program's start to its end. The free functions
// of the library act on the parts of the runtime in use, each through its
// own accessor; a program's start makes one, and a test makes one of its own.
#pragma once

#include "console/console_state.h"
#include "dos_files/directory_search_state.h"
#include "dos_files/dos_name_memory.h"
#include "dos_files/file_table.h"
#include "input/keyboard_state.h"
#include "ports/file_system_port.h"
#include "program/program_state.h"
#include "terminal/terminal.h"

namespace conventions {

class Runtime {
 public:
  // Puts itself in use until it goes; the runtime in use before comes back then.
  Runtime(TerminalDevice& terminal_device, FileSystemPort& file_system_port);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Terminal terminal;
  FileSystemPort& file_system;
  ConsoleState console;
  FileTable files;
  DosNameMemory names;
  DirectorySearchState search;
  KeyboardState keyboard;
  ProgramState program;

 private:
  // Points the accessor of each part's state (terminal(), file_table(),
  // ...) at `runtime`'s, or at nothing.
  static void put_in_use(Runtime* runtime);

  Runtime* previous_;
};

// The runtime in use, for the tests: the library itself reaches each part
// through the part's own accessor.
extern Runtime* runtime_in_use;
inline Runtime& runtime() { return *runtime_in_use; }

}  // namespace conventions
