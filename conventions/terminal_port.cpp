/*
 * Hands out the one terminal in use: whatever set_terminal() stored, or a PosixTerminal built on
 * first need.
 */
#include "conventions/terminal_port.h"

#include "conventions/posix_terminal.h"

namespace conventions {
namespace {

TerminalPort* current = nullptr;

}  // namespace

TerminalPort& terminal() {
  if (current == nullptr) {
    static PosixTerminal real;
    current = &real;
  }
  return *current;
}

void set_terminal(TerminalPort* port) { current = port; }

}  // namespace conventions
