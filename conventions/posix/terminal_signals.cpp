#include "posix/terminal_signals.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "posix/posix_calls.h"
#include "posix/signal_deferral.h"
#include "posix/signal_safe_calls.h"
#include "posix/temporary_files.h"

namespace conventions::terminal_signals {
namespace {

// Signals whose default ends the process, beside SIGINT and SIGPIPE, which
// have handling of their own, and the real-time signals, taken in at install.
// SIGXFSZ is not among them: it is ignored, so that a write past the
// file-size limit fails ("Disk full") instead.
constexpr int TERMINATING[] = {
    SIGHUP,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
    SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSYS,
};
constexpr int STOPPING[] = {SIGTSTP, SIGTTIN, SIGTTOU};

constexpr char CANCEL = 0x18;  // CAN ends any escape sequence a terminal is reading

volatile sig_atomic_t breaks = 0;
volatile sig_atomic_t screen_changed = 0;

int foreground_fd = -1;

volatile sig_atomic_t modes_kept = 0;
int modes_fd = -1;
struct termios found_modes;
struct termios own_modes;

// Two copies: the flow fills the one not in use, then switches, so that a
// handler always finds a whole sequence.
constexpr std::size_t RESTORE_ROOM = 128;
char restore_bytes[2][RESTORE_ROOM];
volatile sig_atomic_t restore_length[2] = {0, 0};
volatile sig_atomic_t restore_in_use = 0;

// Redirected output not yet written: a pointer and two offsets, each stored
// at once, so that a handler never sees half a change.
std::atomic<const char*> pending_bytes{nullptr};
std::atomic<std::size_t> pending_from{0};
std::atomic<std::size_t> pending_to{0};
static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free);

// How long a handler may spend on the bytes it writes: a signal acts in
// time even when the terminal or the pipe takes nothing more. What is not
// written by then is given up.
constexpr auto OUTPUT_TIME = std::chrono::milliseconds(250);

// The terminal that standard output shows, opened anew without blocking, so
// that a handler's write never waits for a terminal that takes no output;
// -1 when it could not be opened (standard output is then written to, each
// piece once it has room).
int restore_fd = -1;

using signal_safe::Clock;
using signal_safe::set_modes;
using signal_safe::write_all;

// In pieces a pipe takes whole, each once it has room: a reader that takes
// nothing more does not keep the program from its end.
void write_pending_output(Clock::time_point deadline) {
  const char* bytes = pending_bytes.load(std::memory_order_relaxed);
  const std::size_t from = pending_from.load(std::memory_order_relaxed);
  const std::size_t to = pending_to.load(std::memory_order_relaxed);
  if (bytes != nullptr && from < to) write_all(STDOUT_FILENO, {bytes + from, to - from}, PIPE_BUF, deadline);
}

void put_terminal_back(Clock::time_point deadline) {
  if (!in_foreground()) return;
  const int in_use = restore_in_use;
  const auto length = static_cast<std::size_t>(restore_length[in_use]);
  if (length > 0) {
    const int fd = restore_fd >= 0 ? restore_fd : STDOUT_FILENO;
    if (write_all(fd, {&CANCEL, 1}, 1, deadline)) {
      write_all(fd, {restore_bytes[in_use], length}, restore_fd >= 0 ? length : 1, deadline);
    }
  }
  // Changing the modes does not wait for the output to go.
  if (modes_kept) set_modes(modes_fd, found_modes);
}

// Back from a stop: the program's own modes and its screen again, unless it
// was continued in the background.
void continued() {
  if (!in_foreground()) return;
  if (modes_kept) set_modes(modes_fd, own_modes);
  screen_changed = 1;
}

// The action of `signal_number`; the one it had before into `old` when asked.
void set_action(int signal_number, void (*handler)(int), const sigset_t& mask, int flags,
                struct sigaction* old = nullptr) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = flags;
  if (posix_calls().sigaction(signal_number, &action, old) != 0 && old != nullptr) old->sa_handler = SIG_DFL;
}

// The signal to `handler`, unless the program's parent left it ignored
// (nohup): then it stays ignored. One call for each signal but those.
void take_unless_ignored(int signal_number, void (*handler)(int), const sigset_t& mask, int flags) {
  struct sigaction old;
  set_action(signal_number, handler, mask, flags, &old);
  if (old.sa_handler == SIG_IGN) set_action(signal_number, SIG_IGN, mask, 0);
}

void set_default(int signal_number) {
  sigset_t none;
  sigemptyset(&none);
  set_action(signal_number, SIG_DFL, none, 0);
}

void unblock(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  posix_calls().sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

sigset_t stop_mask() {
  // SIGCONT stays open: it has to reach the program while it is stopped.
  sigset_t mask;
  sigemptyset(&mask);
  for (int signal_number : STOPPING) sigaddset(&mask, signal_number);
  return mask;
}

void on_break(int) { breaks = breaks + 1; }

void on_termination(int signal_number) {
  if (signal_deferral::defers(signal_number)) return;
  const Clock::time_point deadline = Clock::now() + OUTPUT_TIME;
  write_pending_output(deadline);
  put_terminal_back(deadline);
  remove_temporary_files();
  if (signal_number == SIGQUIT) {
    // The quit key ends the program as it ends others, without a core.
    struct rlimit no_core {};
    posix_calls().setrlimit(RLIMIT_CORE, &no_core);
  }
  set_default(signal_number);
  unblock(signal_number);
  posix_calls().raise(signal_number);
  posix_calls().exit_now(128 + signal_number);  // should the signal not end it after all
}

void on_stop(int signal_number) {
  const int saved_errno = errno;
  put_terminal_back(Clock::now() + OUTPUT_TIME);
  set_default(signal_number);
  unblock(signal_number);
  posix_calls().raise(signal_number);
  // Continued (or never stopped: an orphaned process group does not stop).
  set_action(signal_number, on_stop, stop_mask(), SA_RESTART);
  continued();
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  continued();
  errno = saved_errno;
}

void on_window_change(int) { screen_changed = 1; }

}  // namespace

void install(int terminal_fd) {
  foreground_fd = terminal_fd;
  if (restore_fd < 0 && posix_calls().isatty(STDOUT_FILENO) == 1)
    restore_fd = posix_calls().open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  // Held back while the handlers go in: one that the parent ignored, and
  // that comes meanwhile, is dropped once it is ignored again.
  sigset_t held;
  posix_calls().sigprocmask(SIG_BLOCK, &all, &held);
  set_action(SIGINT, on_break, none, SA_RESTART);
  set_action(SIGPIPE, SIG_IGN, none, 0);
  for (int signal_number : TERMINATING) take_unless_ignored(signal_number, on_termination, all, 0);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    take_unless_ignored(signal_number, on_termination, all, 0);
  for (int signal_number : STOPPING) take_unless_ignored(signal_number, on_stop, stop_mask(), SA_RESTART);
  set_action(SIGCONT, on_continue, none, SA_RESTART);
  set_action(SIGWINCH, on_window_change, none, SA_RESTART);
  posix_calls().sigprocmask(SIG_SETMASK, &held, nullptr);
}

void keep_modes(int fd, const termios& found, const termios& own) {
  modes_kept = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  modes_fd = fd;
  found_modes = found;
  own_modes = own;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  modes_kept = 1;
}

void forget_modes() { modes_kept = 0; }

void set_restore_sequence(std::string_view bytes) {
  const int next = 1 - restore_in_use;
  const std::size_t length = std::min(bytes.size(), RESTORE_ROOM);
  if (length > 0) std::memcpy(restore_bytes[next], bytes.data(), length);
  restore_length[next] = static_cast<sig_atomic_t>(length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  restore_in_use = next;
}

void keep_pending_output(const char* bytes, std::size_t from, std::size_t to) {
  pending_to.store(0, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  pending_bytes.store(bytes, std::memory_order_relaxed);
  pending_from.store(from, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  pending_to.store(to, std::memory_order_relaxed);
}

void pending_output_finished_to(std::size_t to) { pending_to.store(to, std::memory_order_relaxed); }

void pending_output_written_to(std::size_t from) { pending_from.store(from, std::memory_order_relaxed); }

unsigned long break_count() { return static_cast<unsigned long>(breaks); }

bool take_screen_change() {
  const bool changed = screen_changed != 0;
  screen_changed = 0;
  return changed;
}

bool in_foreground() {
  if (foreground_fd < 0) return true;
  const pid_t owner = posix_calls().tcgetpgrp(foreground_fd);
  return owner < 0 || owner == posix_calls().getpgrp();
}

}  // namespace conventions::terminal_signals
