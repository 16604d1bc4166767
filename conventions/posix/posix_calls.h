// Every system call of the host layer goes through this one table, so that a
// test can put in its own entries: an interrupted call, a full disk or an
// I/O error at the call it chooses, and the real call otherwise. Its entries
// are grouped by topic and set by name, so that one is added where it
// belongs.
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
  // Descriptors: opened, closed, read, written, duplicated, their flags and status.
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*dup2)(int from, int to);
  int (*fcntl)(int fd, int command, int argument);
  int (*fstat)(int fd, struct stat* status);

  // Files by handle and by path.
  ssize_t (*pread)(int fd, void* buffer, std::size_t size, off_t offset);
  ssize_t (*pwrite)(int fd, const void* data, std::size_t size, off_t offset);
  int (*ftruncate)(int fd, off_t length);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fchmod)(int fd, mode_t mode);
  int (*stat)(const char* path, struct stat* status);
  int (*lstat)(const char* path, struct stat* status);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);

  // Directories and paths.
  char* (*getcwd)(char* buffer, std::size_t size);
  char* (*realpath)(const char* path, char* resolved);
  DIR* (*fdopendir)(int fd);
  struct dirent* (*readdir)(DIR* directory);
  int (*closedir)(DIR* directory);

  // The terminal.
  int (*isatty)(int fd);
  int (*ioctl)(int fd, unsigned long request, void* argument);
  int (*tcgetattr)(int fd, struct termios* modes);
  int (*tcsetattr)(int fd, int when, const struct termios* modes);
  int (*tcflush)(int fd, int queue);
  pid_t (*tcgetpgrp)(int fd);

  // Waits and signals.
  int (*poll)(struct pollfd* fds, nfds_t count, int timeout_ms);
  int (*nanosleep)(const struct timespec* wanted, struct timespec* left);
  int (*sigaction)(int signal_number, const struct sigaction* action, struct sigaction* old);
  int (*raise)(int signal_number);
  int (*sigprocmask)(int how, const sigset_t* set, sigset_t* old);

  // The process: its user and group, its process group, its limits, its end.
  uid_t (*geteuid)();
  gid_t (*getegid)();
  pid_t (*getpgrp)();
  int (*setrlimit)(int resource, const struct rlimit* limit);
  void (*exit_now)(int code);
};

// The real calls.
const PosixCalls& real_posix_calls();

// The table in use: the real calls unless a test put in another.
const PosixCalls& posix_calls();
void use_posix_calls(const PosixCalls& calls);

}  // namespace conventions
