#include "runtime/runtime.h"

namespace conventions {

Runtime* runtime_in_use = nullptr;

Runtime::Runtime(TerminalDevice& terminal_device, FileSystemPort& file_system_port)
    : terminal(terminal_device), file_system(file_system_port), previous_(runtime_in_use) {
  runtime_in_use = this;
}

Runtime::~Runtime() { runtime_in_use = previous_; }

}  // namespace conventions
