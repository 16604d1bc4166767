#include "posix/signal_deferral.h"

#include <signal.h>

#include <atomic>

#include "posix/posix_calls.h"

namespace conventions::signal_deferral {
namespace {

volatile sig_atomic_t depth = 0;
volatile sig_atomic_t waiting = 0;  // the signal that waits, or 0

bool raised_by_a_fault(int signal_number) {
  switch (signal_number) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS:
    case SIGABRT:
      return true;
    default:
      return false;
  }
}

}  // namespace

void begin() {
  depth = depth + 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void end() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  depth = depth - 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // A signal that came after the decrement ended the program itself; one
  // that came before waits here.
  if (depth == 0 && waiting != 0) {
    const int signal_number = waiting;
    waiting = 0;
    posix_calls().raise(signal_number);
  }
}

bool defers(int signal_number) noexcept {
  if (depth == 0 || raised_by_a_fault(signal_number)) return false;
  if (waiting == 0) waiting = signal_number;
  return true;
}

}  // namespace conventions::signal_deferral
