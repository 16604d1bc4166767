/*
 * Holds a constant table of the real system calls and a pointer to the table in use, which starts
 * at the real one. Callers fetch the table and call through its entries, so moving the pointer
 * redirects every later fetch.
 */
#include "posix/posix_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace conventions {
namespace {

// The system's open is variadic, so its address does not fit the table's three-argument pointer;
// this wrapper fixes the argument list, as those for fcntl and ioctl do.
int open_call(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int fcntl_call(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }
int ioctl_call(int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); }
uid_t geteuid_call() { return ::geteuid(); }
pid_t getpgrp_call() { return ::getpgrp(); }
gid_t getegid_call() { return ::getegid(); }
// glibc declares the resource as an enum in C++, hence the cast from the table's int.
int setrlimit_call(int resource, const struct rlimit* limit) {
  return ::setrlimit(static_cast<__rlimit_resource_t>(resource), limit);
}

// Designated initializers must follow the order of the struct's members; an entry left out would
// be a null pointer.
constexpr PosixCalls REAL{
    // Descriptors
    .open = open_call,
    .close = ::close,
    .read = ::read,
    .write = ::write,
    .dup2 = ::dup2,
    .fcntl = fcntl_call,
    .fstat = ::fstat,
    // Files by handle and by path
    .pread = ::pread,
    .pwrite = ::pwrite,
    .ftruncate = ::ftruncate,
    .fchown = ::fchown,
    .fchmod = ::fchmod,
    .stat = ::stat,
    .lstat = ::lstat,
    .rename = ::rename,
    .unlink = ::unlink,
    // Directories and paths
    .getcwd = ::getcwd,
    .realpath = ::realpath,
    .fdopendir = ::fdopendir,
    .readdir = ::readdir,
    .closedir = ::closedir,
    // The terminal
    .isatty = ::isatty,
    .ioctl = ioctl_call,
    .tcgetattr = ::tcgetattr,
    .tcsetattr = ::tcsetattr,
    .tcflush = ::tcflush,
    .tcgetpgrp = ::tcgetpgrp,
    // Waits and signals
    .poll = ::poll,
    .nanosleep = ::nanosleep,
    .sigaction = ::sigaction,
    .raise = ::raise,
    .sigprocmask = ::sigprocmask,
    // The process
    .geteuid = geteuid_call,
    .getegid = getegid_call,
    .getpgrp = getpgrp_call,
    .setrlimit = setrlimit_call,
    .exit_now = ::_exit,
};

// Read by signal handlers too: a plain pointer, set before they can run.
const PosixCalls* in_use = &REAL;

}  // namespace

const PosixCalls& real_posix_calls() { return REAL; }
const PosixCalls& posix_calls() { return *in_use; }
// Only the address is kept, so `calls` must live as long as it is in use.
void use_posix_calls(const PosixCalls& calls) { in_use = &calls; }

}  // namespace conventions
