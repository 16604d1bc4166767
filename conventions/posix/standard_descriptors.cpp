#include "posix/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/posix_calls.h"

namespace conventions {
namespace {

bool is_closed(int fd) { return posix_calls().fcntl(fd, F_GETFD, 0) < 0 && errno == EBADF; }

// Puts something harmless on `fd`: /dev/null, or where there is none (a bare
// chroot) the root directory, which takes no data either.
void fill(int fd) {
  const int flags = fd == STDIN_FILENO ? O_RDONLY : O_WRONLY;
  int placed = posix_calls().open("/dev/null", flags | O_NOCTTY, 0);
  if (placed < 0) placed = posix_calls().open("/", O_RDONLY | O_DIRECTORY, 0);
  if (placed < 0 || placed == fd) return;
  // The lowest free number is `fd` itself, since the lower ones are filled
  // first; this covers a host that hands out numbers otherwise.
  posix_calls().dup2(placed, fd);
  posix_calls().close(placed);
}

}  // namespace

ClosedStandardDescriptors fill_closed_standard_descriptors() {
  ClosedStandardDescriptors closed;
  closed.input = is_closed(STDIN_FILENO);
  if (closed.input) fill(STDIN_FILENO);
  closed.output = is_closed(STDOUT_FILENO);
  if (closed.output) fill(STDOUT_FILENO);
  closed.error = is_closed(STDERR_FILENO);
  if (closed.error) fill(STDERR_FILENO);
  return closed;
}

}  // namespace conventions
