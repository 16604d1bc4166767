/*
 * Keeps the global pointers through which the library's free functions reach the parts of one
 * Runtime. Making a Runtime turns them all to it, and destroying it brings back the one before, so
 * nested runtimes must end in the reverse order of their making.
 */
#include "runtime/runtime.h"

namespace conventions {

Runtime* runtime_in_use = nullptr;
Terminal* terminal_in_use = nullptr;
FileSystemPort* file_system_in_use = nullptr;
ConsoleState* console_state_in_use = nullptr;
KeyboardState* keyboard_state_in_use = nullptr;
ProgramState* program_state_in_use = nullptr;
FileTable* file_table_in_use = nullptr;
DosNameMemory* dos_name_memory_in_use = nullptr;
DirectorySearchState* directory_search_state_in_use = nullptr;

// previous_ takes the old pointer before the body replaces it.
Runtime::Runtime(TerminalDevice& terminal_device, FileSystemPort& file_system_port)
    : terminal(terminal_device), file_system(file_system_port), console(terminal), previous_(runtime_in_use) {
  put_in_use(this);
}

// This runs before the parts are destroyed, so no pointer still leads to them; the outermost
// runtime leaves them all null.
Runtime::~Runtime() { put_in_use(previous_); }

void Runtime::put_in_use(Runtime* runtime) {
  runtime_in_use = runtime;
  terminal_in_use = runtime ? &runtime->terminal : nullptr;
  file_system_in_use = runtime ? &runtime->file_system : nullptr;
  console_state_in_use = runtime ? &runtime->console : nullptr;
  keyboard_state_in_use = runtime ? &runtime->keyboard : nullptr;
  program_state_in_use = runtime ? &runtime->program : nullptr;
  file_table_in_use = runtime ? &runtime->files : nullptr;
  dos_name_memory_in_use = runtime ? &runtime->names : nullptr;
  directory_search_state_in_use = runtime ? &runtime->search : nullptr;
}

}  // namespace conventions
