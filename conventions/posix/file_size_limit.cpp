/*
 * Sets SIGXFSZ to ignored for the whole process, a setting that programs started by exec inherit.
 */
#include "posix/file_size_limit.h"

#include <signal.h>

#include "posix/posix_calls.h"

namespace conventions {

void let_writes_past_the_file_size_limit_fail() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  posix_calls().sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace conventions
