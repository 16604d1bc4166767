#include "runtime/runtime.h"

namespace conventions {

Runtime* runtime_in_use = nullptr;

Runtime::Runtime(TerminalDevice& terminal_device, FileSystemPort& file_system_port)
    : terminal(terminal_device), file_system(file_system_port), console(terminal), previous_(runtime_in_use) {
  runtime_in_use = this;
}

Runtime::~Runtime() { runtime_in_use = previous_; }

// The state of each part of the library, as the part asks for it.
Terminal& terminal() { return runtime().terminal; }
ConsoleState& console_state() { return runtime().console; }
KeyboardState& keyboard_state() { return runtime().keyboard; }
ProgramState& program_state() { return runtime().program; }

}  // namespace conventions
