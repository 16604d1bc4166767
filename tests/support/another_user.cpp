/*
 * Forks a child that gives up root, runs the work and pipes its string back to the parent.
 */
#include "tests/support/another_user.h"

#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

std::string as_another_user(const std::function<std::string()>& work) {
  constexpr uid_t NOBODY = 65534;
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no child";
  if (child == 0) {
    ::close(channel[0]);
    std::string result = "could not become another user";
    // The group goes first, since after setuid the process may no longer change it.
    if (::geteuid() != 0 || (::setgid(NOBODY) == 0 && ::setuid(NOBODY) == 0)) result = work();
    const ssize_t ignored = ::write(channel[1], result.data(), result.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string result;
  char buffer[256];
  // Ends once no write end is open, which is why the parent closed its own above.
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    result.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return result;
}

}  // namespace testing_support
