#include "posix/posix_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace conventions {
namespace {

int open_call(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int fcntl_call(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }
int ioctl_call(int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); }
uid_t geteuid_call() { return ::geteuid(); }
pid_t getpgrp_call() { return ::getpgrp(); }
gid_t getegid_call() { return ::getegid(); }
int setrlimit_call(int resource, const struct rlimit* limit) {
  return ::setrlimit(static_cast<__rlimit_resource_t>(resource), limit);
}

constexpr PosixCalls REAL{
    open_call,   ::close,      ::read,    ::write,      ::pread,        ::pwrite, ::fstat,    ::stat,
    ::lstat,     ::ftruncate,  ::fchown,  ::fchmod,     fcntl_call,     ::rename, ::unlink,   ::getcwd,
    ::realpath,  ::fdopendir,  ::readdir, ::closedir,   geteuid_call,   ::isatty, ioctl_call, ::tcgetattr,
    ::tcsetattr, ::tcflush,    ::poll,    ::nanosleep,  ::sigaction,    ::raise,  ::dup2,     ::sigprocmask,
    ::tcgetpgrp, getpgrp_call, ::_exit,   getegid_call, setrlimit_call,
};

// Read by signal handlers too: a plain pointer, set before they can run.
const PosixCalls* in_use = &REAL;

}  // namespace

const PosixCalls& real_posix_calls() { return REAL; }
const PosixCalls& posix_calls() { return *in_use; }
void use_posix_calls(const PosixCalls& calls) { in_use = &calls; }

}  // namespace conventions
