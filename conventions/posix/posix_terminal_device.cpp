#include "posix/posix_terminal_device.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "posix/host_error_of_errno.h"
#include "posix/posix_calls.h"
#include "posix/signal_deferral.h"
#include "posix/signal_safe_calls.h"
#include "posix/terminal_signals.h"

namespace conventions {
namespace {

namespace signals = terminal_signals;

// The controlling terminal, when it is the terminal that standard output
// shows: the keyboard of a program whose standard input is not it.
int open_controlling_terminal() {
  // The output's terminal is the controlling one when it tells the session
  // it belongs to: it fails for any other terminal.
  pid_t session = 0;
  if (posix_calls().ioctl(STDOUT_FILENO, TIOCGSID, &session) != 0) return -1;
  return posix_calls().open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC, 0);
}

}  // namespace

PosixTerminalDevice::PosixTerminalDevice(bool output_closed)
    : output_is_terminal_(posix_calls().isatty(STDOUT_FILENO) == 1),
      input_is_terminal_(posix_calls().isatty(STDIN_FILENO) == 1),
      output_closed_(output_closed) {
  if (const char* type = std::getenv("TERM")) terminal_type_ = type;
  if (input_is_terminal_) {
    keyboard_ = STDIN_FILENO;
  } else if (output_is_terminal_) {
    keyboard_ = open_controlling_terminal();
    keyboard_opened_ = keyboard_ >= 0;
  }
  // Room for a full buffer: the core writes it out before bytes that would
  // overfill it, so that only a write larger than the buffer makes it grow.
  buffer_.reserve(OUTPUT_BUFFER_SIZE);
  struct stat output {};
  const bool pipe = posix_calls().fstat(STDOUT_FILENO, &output) == 0 &&
                    (S_ISFIFO(output.st_mode) || S_ISSOCK(output.st_mode));
  largest_write_ = pipe ? PIPE_BUF : std::numeric_limits<std::size_t>::max();
  output_kept_for_signals_ = !output_is_terminal_ && !output_closed_;
  if (output_kept_for_signals_) signals::keep_pending_output(buffer_.data(), 0, 0);
}

void PosixTerminalDevice::write_output(std::string_view bytes) {
  if (!output_kept_for_signals_) {
    buffer_.append(bytes);
    return;
  }
  const std::size_t start = buffer_.size();
  if (start + bytes.size() > buffer_.capacity()) {
    // The buffer moves: a signal that would end the program meanwhile waits.
    const signal_deferral::Stretch stretch;
    buffer_.append(bytes);
    signals::keep_pending_output(buffer_.data(), 0, finished_lines_);
  } else {
    buffer_.append(bytes);
  }
  if (bytes.empty()) return;
  // Most writes end with their line end: the last byte is looked at first.
  const void* line_end = bytes.back() == '\n' ? &bytes.back() : memrchr(bytes.data(), '\n', bytes.size() - 1);
  if (line_end != nullptr) {
    finished_lines_ = start + static_cast<std::size_t>(static_cast<const char*>(line_end) - bytes.data()) + 1;
    signals::pending_output_finished_to(finished_lines_);
  }
}

PosixTerminalDevice::~PosixTerminalDevice() {
  if (keyboard_opened_) posix_calls().close(keyboard_);
}

HostError PosixTerminalDevice::flush_output() {
  std::size_t written = 0;
  HostError error = HostError::NONE;
  while (written < buffer_.size()) {
    // A signal that would end the program waits until what was written is
    // counted; one that comes while the write waits for room makes it fail
    // with EINTR, having written nothing (pieces a pipe takes whole), and
    // then ends the program at once.
    if (output_kept_for_signals_) signal_deferral::begin();
    const ssize_t n = posix_calls().write(STDOUT_FILENO, buffer_.data() + written,
                                          std::min(buffer_.size() - written, largest_write_));
    const int write_errno = errno;
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      if (output_kept_for_signals_) signals::pending_output_written_to(written);
    }
    if (output_kept_for_signals_) signal_deferral::end();
    if (n > 0 || (n < 0 && write_errno == EINTR)) continue;
    if (n < 0 && (write_errno == EAGAIN || write_errno == EWOULDBLOCK)) {
      // An output that another program made non-blocking: wait for room.
      struct pollfd poller {
        STDOUT_FILENO, POLLOUT, 0
      };
      posix_calls().poll(&poller, 1, -1);
      continue;
    }
    // A write that takes nothing and gives no reason is a full disk.
    error = n == 0 ? HostError::NO_SPACE : host_error_of(write_errno);
    break;
  }
  if (output_kept_for_signals_) signals::keep_pending_output(buffer_.data(), 0, 0);
  finished_lines_ = 0;
  buffer_.clear();
  return error;
}

void PosixTerminalDevice::write_error_output(std::string_view bytes) {
  signal_safe::write_all(STDERR_FILENO, bytes);
}

DeviceRead PosixTerminalDevice::read(InputSource source, char* buffer, std::size_t size, int timeout_ms) {
  const int fd = source == InputSource::KEYBOARD ? keyboard_ : STDIN_FILENO;
  if (fd < 0) return {DeviceRead::Outcome::ENDED};
  struct pollfd poller {
    fd, POLLIN, 0
  };
  const int ready = posix_calls().poll(&poller, 1, timeout_ms);
  if (ready == 0) return {DeviceRead::Outcome::TIMED_OUT};
  if (ready < 0) {
    if (errno == EINTR) return {DeviceRead::Outcome::INTERRUPTED};
    return {DeviceRead::Outcome::FAILED, 0, host_error_of(errno)};
  }
  const ssize_t n = posix_calls().read(fd, buffer, size);
  if (n > 0) return {DeviceRead::Outcome::BYTES, static_cast<std::size_t>(n)};
  if (n == 0) return {DeviceRead::Outcome::ENDED};
  if (errno == EINTR) return {DeviceRead::Outcome::INTERRUPTED};
  if (errno == EAGAIN || errno == EWOULDBLOCK) return {DeviceRead::Outcome::TIMED_OUT};
  return {DeviceRead::Outcome::FAILED, 0, host_error_of(errno)};
}

void PosixTerminalDevice::give_back(std::string_view keys) {
  if (keyboard_ < 0) return;
  // The keys go through the terminal's input rules again: a Ctrl-C among
  // them must stay a key, not become a signal for the job.
  if (!keys.empty() && !take_signal_keys(true)) return;
  for (const char key : keys) {
    char byte = key;
    if (posix_calls().ioctl(keyboard_, TIOCSTI, &byte) != 0) return;
  }
}

void PosixTerminalDevice::raw_keyboard_modes() {
  if (keyboard_ < 0 || posix_calls().tcgetattr(keyboard_, &found_modes_) != 0) return;
  struct termios raw = found_modes_;
  // Keys arrive one at a time and unchanged: no echo, no line buffering, no
  // flow control from keys, Enter as 13. The signal keys are the program's
  // own keys when the keyboard is its standard input; otherwise they stay
  // the terminal's, for every program of the job.
  tcflag_t local_off = ECHO | ICANON | IEXTEN;
  if (!keyboard_opened_) local_off |= ISIG;
  raw.c_lflag &= static_cast<tcflag_t>(~local_off);
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  signals::keep_modes(keyboard_, found_modes_, raw);
  signal_safe::set_modes(keyboard_, raw);
  own_modes_ = raw;
  modes_taken_ = true;
}

bool PosixTerminalDevice::take_signal_keys(bool taken) {
  // Standard input as the keyboard has them as keys all the time.
  if (!modes_taken_ || !keyboard_opened_) return true;
  const bool taken_now = (own_modes_.c_lflag & ISIG) == 0;
  if (taken_now == taken) return true;
  struct termios modes = own_modes_;
  modes.c_lflag ^= ISIG;
  signals::keep_modes(keyboard_, found_modes_, modes);
  own_modes_ = modes;
  return signal_safe::set_modes(keyboard_, modes);
}

bool PosixTerminalDevice::reach_keyboard() {
  if (keyboard_ < 0) return false;
  if (signals::in_foreground()) return true;
  // Setting the modes is what a program in the background may not do: the
  // terminal stops it, or refuses when its job has left it behind.
  struct termios modes {};
  if (modes_taken_) {
    modes = own_modes_;
  } else if (posix_calls().tcgetattr(keyboard_, &modes) != 0) {
    return errno != EIO;
  }
  return signal_safe::set_modes(keyboard_, modes);
}

void PosixTerminalDevice::keyboard_modes_as_found() {
  if (!modes_taken_) return;
  // TCSANOW keeps the keys typed during the run for the shell.
  signal_safe::set_modes(keyboard_, found_modes_);
  signals::forget_modes();
  modes_taken_ = false;
}

bool PosixTerminalDevice::found_modes_turn_enter_into_line_feed() {
  return modes_taken_ && (found_modes_.c_iflag & ICRNL) != 0 && (found_modes_.c_iflag & IGNCR) == 0;
}

std::optional<TerminalSize> PosixTerminalDevice::window_size() {
  struct winsize window {};
  if (posix_calls().ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0 || window.ws_row == 0) return std::nullopt;
  return TerminalSize{window.ws_row, window.ws_col};
}

void PosixTerminalDevice::watch_events() { signals::install(keyboard_ >= 0 ? keyboard_ : STDOUT_FILENO); }

unsigned PosixTerminalDevice::take_events() {
  unsigned events = EVENT_NONE;
  const unsigned long breaks = signals::break_count();
  if (breaks != breaks_taken_) {
    breaks_taken_ = breaks;
    events |= EVENT_BREAK;
  }
  if (signals::take_screen_change()) events |= EVENT_SCREEN_CHANGED;
  return events;
}

bool PosixTerminalDevice::in_foreground() { return signals::in_foreground(); }

void PosixTerminalDevice::set_restore_sequence(std::string_view bytes) {
  signals::set_restore_sequence(output_is_terminal_ ? bytes : std::string_view{});
}

std::int64_t PosixTerminalDevice::now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace conventions
