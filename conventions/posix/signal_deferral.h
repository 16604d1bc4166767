// Stretches of the program's flow that a signal ending the program must not
// cut: a temporary file made or renamed and told to the list the handlers
// remove, a file rewritten in place. Such a signal that arrives meanwhile
// waits, and ends the program as soon as the stretch is over. Unlike a
// blocked signal mask this costs no system call, which matters when every
// file of a directory goes through one.
//
// Signals that a fault raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP,
// SIGSYS, SIGABRT) never wait: the handler returning would only meet the
// fault again.
#pragma once

namespace conventions::signal_deferral {

// Stretches nest; the signal waits until the outermost one is over.
void begin();
void end();

// For a handler: true when `signal_number` is to wait, and then remembered.
bool defers(int signal_number) noexcept;

// Brackets one stretch.
class Stretch {
 public:
  Stretch() { begin(); }
  ~Stretch() { end(); }
  Stretch(const Stretch&) = delete;
  Stretch& operator=(const Stretch&) = delete;
};

}  // namespace conventions::signal_deferral
