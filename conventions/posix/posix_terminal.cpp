#include "posix/posix_terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "posix/posix_calls.h"

namespace conventions {
namespace {

// The buffered output goes to standard output once it holds this much.
constexpr std::size_t FLUSH_SIZE = std::size_t{1} << 16;

// What the signal handlers need, kept where they can reach it.
volatile sig_atomic_t break_seen = 0;
bool termios_saved = false;
struct termios saved_termios;
char restore_bytes[64];
std::size_t restore_length = 0;
volatile sig_atomic_t output_changed = 0;

void install(int signal_number, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  posix_calls().sigaction(signal_number, &action, nullptr);
}

void on_break(int) { break_seen = 1; }

// SIGTERM and SIGHUP: put the terminal back, then die of the signal as usual.
void on_termination(int signal_number) {
  if (output_changed) {
    ssize_t ignored = posix_calls().write(STDOUT_FILENO, restore_bytes, restore_length);
    (void)ignored;
  }
  if (termios_saved) posix_calls().tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_termios);
  install(signal_number, SIG_DFL);
  posix_calls().raise(signal_number);
}

bool wait_readable(int fd, int timeout_ms) {
  struct pollfd poller {
    fd, POLLIN, 0
  };
  for (;;) {
    int ready = posix_calls().poll(&poller, 1, timeout_ms);
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) return true;  // let the read report it
    if (break_seen) return false;
  }
}

}  // namespace

PosixTerminal::PosixTerminal()
    : output_is_terminal_(posix_calls().isatty(STDOUT_FILENO) == 1),
      input_is_terminal_(posix_calls().isatty(STDIN_FILENO) == 1) {
  // Room for a full buffer and one more write of usual size, so that the
  // many small writes of a dump never make it grow.
  buffer_.reserve(FLUSH_SIZE + 4096);
}

void PosixTerminal::write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= FLUSH_SIZE) flush();
}

void PosixTerminal::flush() {
  std::size_t done = 0;
  while (done < buffer_.size() && !output_broken_) {
    ssize_t n = posix_calls().write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A closed output or a reader that went away: the rest is dropped.
      output_broken_ = true;
    }
  }
  buffer_.clear();
}

std::optional<TerminalSize> PosixTerminal::size() {
  struct winsize window;
  if (posix_calls().ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0 || window.ws_row == 0) return std::nullopt;
  return TerminalSize{window.ws_row, window.ws_col};
}

std::optional<std::pair<int, int>> PosixTerminal::query_cursor() {
  // The answer comes on the keyboard side; without a terminal there, or when
  // none comes in time, the position stays unknown.
  if (!input_is_terminal_ || !output_is_terminal_) return std::nullopt;
  flush();
  static const char query[] = "\x1b[6n";
  if (posix_calls().write(STDOUT_FILENO, query, sizeof query - 1) != static_cast<ssize_t>(sizeof query - 1))
    return std::nullopt;
  std::string answer;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (answer.size() < 32) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !wait_readable(STDIN_FILENO, static_cast<int>(left.count())))
      return std::nullopt;
    char c;
    if (posix_calls().read(STDIN_FILENO, &c, 1) != 1) return std::nullopt;
    if (answer.empty() && c != '\x1b') continue;  // a key typed before the answer is lost
    answer += c;
    if (c == 'R') break;
  }
  int row = 0;
  int column = 0;
  if (std::sscanf(answer.c_str(), "\x1b[%d;%dR", &row, &column) != 2 || row < 1 || column < 1)
    return std::nullopt;
  return std::pair<int, int>{row, column};
}

int PosixTerminal::read_byte(int timeout_ms) {
  flush();
  if (!wait_readable(STDIN_FILENO, timeout_ms)) return KEY_TIMEOUT;
  for (;;) {
    unsigned char byte;
    ssize_t n = posix_calls().read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) {
      if (break_seen) return KEY_TIMEOUT;
      continue;
    }
    return INPUT_END;
  }
}

int PosixTerminal::pending_input_bytes() const {
  int count = 0;
  if (posix_calls().ioctl(STDIN_FILENO, FIONREAD, &count) != 0) return -1;
  return count;
}

void PosixTerminal::wait_new_key() {
  // No keyboard, or no screen to show what is waited for: go straight on.
  if (!input_is_terminal_ || !output_is_terminal_) return;
  flush();
  int before = pending_input_bytes();
  if (before < 0) return;
  for (;;) {
    if (break_seen) return;
    if (before == 0) {
      struct pollfd poller {
        STDIN_FILENO, POLLIN, 0
      };
      int ready = posix_calls().poll(&poller, 1, -1);
      if (ready < 0 && errno != EINTR) return;
      if (ready > 0 && (poller.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return;
    } else {
      // Keys wait in the queue already, so poll would not block: look again
      // a little later whether one more has come.
      struct timespec pause {
        0, 10'000'000
      };
      posix_calls().nanosleep(&pause, nullptr);
    }
    int now = pending_input_bytes();
    if (now < 0 || now > before) return;
    if (now < before) before = now;
  }
}

void PosixTerminal::discard_typeahead() {
  if (input_is_terminal_) posix_calls().tcflush(STDIN_FILENO, TCIFLUSH);
}

bool PosixTerminal::take_break() {
  bool seen = break_seen != 0;
  break_seen = 0;
  return seen;
}

bool PosixTerminal::break_pending() { return break_seen != 0; }

void PosixTerminal::start(std::string_view restore) {
  install(SIGINT, on_break);
  install(SIGTERM, on_termination);
  install(SIGHUP, on_termination);
  install(SIGPIPE, SIG_IGN);
  restore_length = std::min(restore.size(), sizeof restore_bytes);
  std::memcpy(restore_bytes, restore.data(), restore_length);
  output_changed = output_is_terminal_ ? 1 : 0;
  if (!input_is_terminal_ || posix_calls().tcgetattr(STDIN_FILENO, &saved_termios) != 0) return;
  termios_saved = true;
  struct termios raw = saved_termios;
  // Keys arrive one at a time and unchanged: no echo, no line buffering, no
  // signals or flow control from keys, Enter as 13.
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  posix_calls().tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void PosixTerminal::restore() {
  flush();
  if (termios_saved) {
    // TCSANOW keeps the keys typed during the run for the shell.
    posix_calls().tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    termios_saved = false;
  }
  output_changed = 0;
}

}  // namespace conventions
