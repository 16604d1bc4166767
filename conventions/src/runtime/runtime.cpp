#include "runtime/runtime.h"

namespace conventions {
namespace {

Runtime* in_use = nullptr;

}  // namespace

Runtime::Runtime(TerminalPort& terminal_port, FileSystemPort& file_system_port)
    : terminal(terminal_port), file_system(file_system_port), previous_(in_use) {
  in_use = this;
}

Runtime::~Runtime() { in_use = previous_; }

Runtime& runtime() { return *in_use; }

}  // namespace conventions
