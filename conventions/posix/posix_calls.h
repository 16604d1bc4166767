// Every system call of the host layer goes through this one table, so that a
// test can put in its own entries: an interrupted call, a full disk or an
// I/O error at the call it chooses, and the real call otherwise.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>

#include <cstddef>

namespace conventions {

struct PosixCalls {
  // Files and directories.
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  ssize_t (*pread)(int fd, void* buffer, std::size_t size, off_t offset);
  ssize_t (*pwrite)(int fd, const void* data, std::size_t size, off_t offset);
  int (*fstat)(int fd, struct stat* status);
  int (*stat)(const char* path, struct stat* status);
  int (*lstat)(const char* path, struct stat* status);
  int (*ftruncate)(int fd, off_t length);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fchmod)(int fd, mode_t mode);
  int (*fcntl)(int fd, int command, int argument);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  char* (*getcwd)(char* buffer, std::size_t size);
  char* (*realpath)(const char* path, char* resolved);
  DIR* (*fdopendir)(int fd);
  struct dirent* (*readdir)(DIR* directory);
  int (*closedir)(DIR* directory);
  uid_t (*geteuid)();

  // The terminal and signals.
  int (*isatty)(int fd);
  int (*ioctl)(int fd, unsigned long request, void* argument);
  int (*tcgetattr)(int fd, struct termios* modes);
  int (*tcsetattr)(int fd, int when, const struct termios* modes);
  int (*tcflush)(int fd, int queue);
  int (*poll)(struct pollfd* fds, nfds_t count, int timeout_ms);
  int (*nanosleep)(const struct timespec* wanted, struct timespec* left);
  int (*sigaction)(int signal_number, const struct sigaction* action, struct sigaction* old);
  int (*raise)(int signal_number);

  // Descriptors, signal masks and the terminal's foreground.
  int (*dup2)(int from, int to);
  int (*sigprocmask)(int how, const sigset_t* set, sigset_t* old);
  pid_t (*tcgetpgrp)(int fd);
  pid_t (*getpgrp)();
  void (*exit_now)(int code);
  // Files again (entries are only ever added at the end).
  gid_t (*getegid)();
  // Limits of the process.
  int (*setrlimit)(int resource, const struct rlimit* limit);
};

// The real calls.
const PosixCalls& real_posix_calls();

// The table in use: the real calls unless a test put in another.
const PosixCalls& posix_calls();
void use_posix_calls(const PosixCalls& calls);

}  // namespace conventions
