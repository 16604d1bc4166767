#include "posix/posix_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "conventions/run_time_error.h"
#include "posix/posix_calls.h"
#include "posix/terminal_answers.h"
#include "posix/terminal_signals.h"

namespace conventions {
namespace {

namespace signals = terminal_signals;
using Clock = std::chrono::steady_clock;

// The buffered output goes to standard output once it holds this much.
constexpr std::size_t FLUSH_SIZE = std::size_t{1} << 16;
// How long the terminal has to answer the start-up questions.
constexpr int ANSWER_TIME_MS = 500;
// The cursor's place, the cursor style, the cursor's place again: a
// terminal that does not know the second question may show it as text,
// which moves the cursor between the two answers.
constexpr std::string_view START_QUESTIONS = "\x1b[6n\x1bP$q q\x1b\\\x1b[6n";
constexpr std::size_t READ_CHUNK = 512;

int milliseconds_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = posix_calls().write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

void set_modes(const struct termios& modes) {
  while (posix_calls().tcsetattr(STDIN_FILENO, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

}  // namespace

PosixTerminal::PosixTerminal(bool output_closed)
    : output_is_terminal_(posix_calls().isatty(STDOUT_FILENO) == 1),
      input_is_terminal_(posix_calls().isatty(STDIN_FILENO) == 1),
      output_(output_closed ? Output::GONE : Output::WORKING) {
  // Room for a full buffer and one more write of usual size, so that the
  // many small writes of a dump never make it grow.
  buffer_.reserve(FLUSH_SIZE + 4096);
}

void PosixTerminal::write(std::string_view bytes) {
  if (output_ != Output::WORKING) return;
  buffer_.append(bytes);
  if (buffer_.size() >= FLUSH_SIZE) flush();
}

void PosixTerminal::flush() {
  std::size_t done = 0;
  while (done < buffer_.size() && output_ == Output::WORKING) {
    const ssize_t n = posix_calls().write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // An output that another program made non-blocking: wait for room.
      struct pollfd poller {
        STDOUT_FILENO, POLLOUT, 0
      };
      posix_calls().poll(&poller, 1, -1);
    } else {
      // A write that takes nothing and gives no reason is a full disk.
      lose_output(n == 0 ? ENOSPC : errno);
    }
  }
  buffer_.clear();
}

// A reader who left, or an output that is no more, has gone; anything else
// is a failure the program reports.
void PosixTerminal::lose_output(int reason) {
  switch (reason) {
    case EPIPE:
    case EBADF:
      output_ = Output::GONE;
      return;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      failure_ = DISK_FULL;
      break;
    default:
      failure_ = DEVICE_IO_ERROR;
      break;
  }
  output_ = Output::FAILED;
}

void PosixTerminal::write_error_output(std::string_view bytes) { write_all(STDERR_FILENO, bytes); }

std::optional<TerminalSize> PosixTerminal::size() {
  struct winsize window;
  if (posix_calls().ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0 || window.ws_row == 0) return std::nullopt;
  return TerminalSize{window.ws_row, window.ws_col};
}

std::optional<std::pair<int, int>> PosixTerminal::query_cursor() {
  // The answers come on the keyboard side; without a terminal there, or when
  // none comes in time, the position stays unknown. Whatever else arrives
  // meanwhile are keys, kept in order.
  if (!input_is_terminal_ || !output_is_terminal_ || output_ != Output::WORKING) return std::nullopt;
  flush();
  if (!write_all(STDOUT_FILENO, START_QUESTIONS)) return std::nullopt;
  TerminalAnswers answers;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ANSWER_TIME_MS);
  while (answers.positions().size() < 2) {
    const int left = milliseconds_left(deadline);
    if (left == 0 || !wait_for_keyboard(left)) break;
    char chunk[READ_CHUNK];
    const ssize_t n = posix_calls().read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t k = 0; k < n; ++k) answers.feed(static_cast<unsigned char>(chunk[k]));
  }
  answers.finish();
  type_ahead_.add(answers.take_keys());
  cursor_style_ = answers.cursor_style();
  if (answers.positions().empty()) return std::nullopt;
  const std::pair<int, int> found = answers.positions().front();
  if (answers.positions().size() == 2 && answers.positions()[1] != found) {
    // The second question showed as text: erased again.
    write_all(STDOUT_FILENO,
              "\x1b[" + std::to_string(found.first) + ";" + std::to_string(found.second) + "H\x1b[J");
  }
  return found;
}

int PosixTerminal::read_byte(int timeout_ms) {
  flush();
  if (!input_is_terminal_) return read_redirected_byte(timeout_ms);
  redraw_if_due();
  if (type_ahead_.empty()) {
    if (!wait_for_keyboard(timeout_ms)) return KEY_TIMEOUT;
    const int read = read_keyboard();
    if (read < 0) return INPUT_END;
    if (read == 0) return KEY_TIMEOUT;
  }
  return type_ahead_.take();
}

// Redirected input is read a byte at a time, so that what the program does
// not read stays for whoever reads the file or pipe next.
int PosixTerminal::read_redirected_byte(int timeout_ms) {
  if (!wait_for_keyboard(timeout_ms)) return KEY_TIMEOUT;
  for (;;) {
    unsigned char byte;
    const ssize_t n = posix_calls().read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) {
      if (signals::break_pending()) return KEY_TIMEOUT;
      continue;
    }
    return INPUT_END;
  }
}

// True when standard input can be read (or has ended, or failed: the read
// tells); false after `timeout_ms` (negative: never), or at once when a
// signal comes while a Ctrl-Break is remembered. A screen to be drawn anew
// is drawn meanwhile.
bool PosixTerminal::wait_for_keyboard(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  for (;;) {
    struct pollfd poller {
      STDIN_FILENO, POLLIN, 0
    };
    const int ready = posix_calls().poll(&poller, 1, timeout_ms < 0 ? -1 : milliseconds_left(deadline));
    if (ready != 0) {
      if (ready > 0 || errno != EINTR) return true;
    } else {
      return false;
    }
    if (signals::break_pending()) return false;
    redraw_if_due();
  }
}

// Reads what the keyboard has into the type-ahead buffer: the count of
// bytes read (0 when none after all), or -1 when the keyboard has ended.
int PosixTerminal::read_keyboard() {
  char chunk[READ_CHUNK];
  for (;;) {
    const ssize_t n = posix_calls().read(STDIN_FILENO, chunk, sizeof chunk);
    if (n > 0) {
      type_ahead_.add(std::string_view(chunk, static_cast<std::size_t>(n)));
      return static_cast<int>(n);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    return -1;
  }
}

// Everything the system's input queue holds now, into the type-ahead
// buffer, which drops the oldest beyond its size: the queue is then empty,
// so that the next key always has room and is noticed.
void PosixTerminal::drain_keyboard() {
  for (std::size_t taken = 0; taken < 2 * TypeAhead::CAPACITY;) {
    int waiting = 0;
    if (posix_calls().ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting <= 0) return;
    const int read = read_keyboard();
    if (read <= 0) return;
    taken += static_cast<std::size_t>(read);
  }
}

void PosixTerminal::wait_new_key() {
  // No keyboard, or no screen to show what is waited for: go straight on.
  if (!input_is_terminal_ || !output_is_terminal_) return;
  flush();
  // Keys typed before the call do not end the wait, nor does a Ctrl-Break
  // made before it.
  drain_keyboard();
  const unsigned long breaks = signals::break_count();
  for (;;) {
    if (signals::break_count() != breaks) return;
    redraw_if_due();
    struct pollfd poller {
      STDIN_FILENO, POLLIN, 0
    };
    const int ready = posix_calls().poll(&poller, 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (ready > 0 && read_keyboard() != 0) return;  // a new key, or the keyboard's end
  }
}

void PosixTerminal::discard_typeahead() {
  type_ahead_.clear();
  if (input_is_terminal_) posix_calls().tcflush(STDIN_FILENO, TCIFLUSH);
}

bool PosixTerminal::take_break() { return signals::take_break(); }

bool PosixTerminal::break_pending() { return signals::break_pending(); }

void PosixTerminal::start(std::string_view restore_sequence) {
  signals::install(input_is_terminal_ ? STDIN_FILENO : STDOUT_FILENO);
  set_restore_sequence(restore_sequence);
  if (!input_is_terminal_ || posix_calls().tcgetattr(STDIN_FILENO, &found_modes_) != 0) return;
  struct termios raw = found_modes_;
  // Keys arrive one at a time and unchanged: no echo, no line buffering, no
  // signals or flow control from keys, Enter as 13.
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  signals::keep_modes(STDIN_FILENO, found_modes_, raw);
  set_modes(raw);
  modes_taken_ = true;
  // Keys typed before now came through the line modes the program found,
  // which turned an Enter into a line feed: they are the program's keys.
  drain_keyboard();
  if ((found_modes_.c_iflag & ICRNL) != 0 && (found_modes_.c_iflag & IGNCR) == 0) {
    std::string early = type_ahead_.take_all();
    std::replace(early.begin(), early.end(), '\n', '\r');
    type_ahead_.add(early);
  }
}

void PosixTerminal::set_restore_sequence(std::string_view bytes) {
  signals::set_restore_sequence(output_is_terminal_ ? bytes : std::string_view{});
}

void PosixTerminal::redraw_if_due() {
  if (!signals::take_screen_change()) return;
  if (redrawer_ != nullptr && output_ == Output::WORKING && signals::in_foreground())
    redrawer_->redraw_screen();
}

// Keys the program did not take go back to the system's input queue, in
// order, for whoever reads the terminal next; where the system forbids
// that, they are lost quietly.
void PosixTerminal::give_back_type_ahead() {
  drain_keyboard();
  for (const char key : type_ahead_.take_all()) {
    char byte = key;
    if (posix_calls().ioctl(STDIN_FILENO, TIOCSTI, &byte) != 0) return;
  }
}

void PosixTerminal::restore() {
  flush();
  if (modes_taken_) {
    if (signals::in_foreground()) give_back_type_ahead();
    // TCSANOW keeps the keys typed during the run for the shell.
    set_modes(found_modes_);
    signals::forget_modes();
    modes_taken_ = false;
  }
  signals::set_restore_sequence({});
}

}  // namespace conventions
