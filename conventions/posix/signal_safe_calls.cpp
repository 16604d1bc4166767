/*
 * Sends bytes to a descriptor and sets terminal modes through the call table, making interrupted
 * calls again; the wait for room happens in poll, with the time left worked out anew each round.
 */
#include "posix/signal_safe_calls.h"

#include <limits.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "posix/posix_calls.h"

namespace conventions::signal_safe {
namespace {

// How long a poll may wait for room: what is left until `deadline` (0 once
// it has passed), or without end.
int poll_timeout(Clock::time_point deadline) {
  if (deadline == NO_DEADLINE) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // A passed deadline gives 0, not a negative number, which poll would take as waiting without
  // end. Less than a millisecond left also rounds down to 0.
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

}  // namespace

bool write_all(int fd, std::string_view bytes, std::size_t piece, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const int timeout = poll_timeout(deadline);
    if (timeout == 0) return false;
    struct pollfd poller {
      fd, POLLOUT, 0
    };
    const int ready = posix_calls().poll(&poller, 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    // Zero means the time ran out; an error or hang-up ends the write even when room is reported
    // too.
    if (ready <= 0 || (poller.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
    const ssize_t n = posix_calls().write(fd, bytes.data(), std::min(bytes.size(), piece));
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

bool set_modes(int fd, const struct termios& modes) {
  for (;;) {
    if (posix_calls().tcsetattr(fd, TCSANOW, &modes) == 0) return true;
    if (errno != EINTR) return errno != EIO;
  }
}

}  // namespace conventions::signal_safe
