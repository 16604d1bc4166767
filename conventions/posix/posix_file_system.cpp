// The real file system: Linux system calls, every interrupted call made
// again, every handle closed on exec.
#include "posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "posix/host_error_of_errno.h"
#include "posix/posix_calls.h"
#include "posix/signal_deferral.h"
#include "posix/temporary_files.h"

namespace conventions {
namespace {

// The call made again for as long as a signal interrupts it; a failure
// leaves its reason in errno.
template <typename Call>
auto retried(Call call) {
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// The same for calls that give a pointer, null on failure.
template <typename Call>
auto retried_pointer(Call call) {
  for (;;) {
    errno = 0;
    auto result = call();
    if (result != nullptr || errno != EINTR) return result;
  }
}

HostError failure() { return host_error_of(errno); }

FileKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::REGULAR;
  if (S_ISDIR(mode)) return FileKind::DIRECTORY;
  if (S_ISLNK(mode)) return FileKind::SYMLINK;
  return FileKind::OTHER;
}

void fill(const struct stat& from, HostStatus& to) {
  to.kind = kind_of(from.st_mode);
  to.permissions = from.st_mode & 07777;
  to.owner = from.st_uid;
  to.group = from.st_gid;
  to.links = from.st_nlink;
  to.size = from.st_size;
  to.device = from.st_dev;
  to.inode = from.st_ino;
}

int open_flags(Access access) {
  switch (access) {
    case Access::READ:
      return O_RDONLY;
    case Access::WRITE:
      return O_WRONLY;
    case Access::READ_WRITE:
      break;
  }
  return O_RDWR;
}

HostError not_a_file(mode_t mode) {
  return S_ISDIR(mode) ? HostError::IS_A_DIRECTORY : HostError::NOT_A_REGULAR_FILE;
}

FileKind kind_of_entry(unsigned char type) {
  switch (type) {
    case DT_REG:
      return FileKind::REGULAR;
    case DT_DIR:
      return FileKind::DIRECTORY;
    case DT_LNK:
      return FileKind::SYMLINK;
    case DT_UNKNOWN:
      return FileKind::UNKNOWN;
    default:
      return FileKind::OTHER;
  }
}

// A transfer on a handle that open_existing left non-blocking: a regular
// file takes no notice of that, but should one answer that it would have
// to wait, the handle is made blocking (as a plain open makes it) and the
// transfer made again.
template <typename Transfer>
ssize_t transferred(int handle, Transfer transfer) {
  const ssize_t count = retried(transfer);
  if (count >= 0 || errno != EAGAIN) return count;
  // Of the flags that F_SETFL changes the handle was opened with none but
  // O_NONBLOCK, so setting none clears just that one.
  if (retried([&] { return posix_calls().fcntl(handle, F_SETFL, 0); }) < 0) return -1;
  return retried(transfer);
}

// A signal ending the program waits while a temporary file changes hands
// between the disk and the list that the handlers remove: it then finds the
// file listed or not there, never made and not listed, nor listed when the
// name is another's (taken already, or renamed away).
using SignalsHeld = signal_deferral::Stretch;

}  // namespace

HostError PosixFileSystem::open_existing(const std::string& path, Access access, Listed listed,
                                         OpenedFile& opened) {
  int flags = open_flags(access) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (listed == Listed::REGULAR) {
    flags |= O_NOFOLLOW;
  } else {
    // Looked at first so that no device or pipe is ever opened (opening one
    // can have effects of its own); checked again on the handle.
    struct stat before {};
    if (retried([&] { return posix_calls().stat(path.c_str(), &before); }) < 0) return failure();
    if (!S_ISREG(before.st_mode)) return not_a_file(before.st_mode);
  }
  // Non-blocking, so that not even something that became a device or a pipe
  // since it was looked at can make the open wait.
  const int handle = retried([&] { return posix_calls().open(path.c_str(), flags, 0); });
  if (handle < 0) return failure();
  struct stat after {};
  if (retried([&] { return posix_calls().fstat(handle, &after); }) < 0) {
    const HostError error = failure();
    posix_calls().close(handle);
    return error;
  }
  if (!S_ISREG(after.st_mode)) {
    posix_calls().close(handle);
    return not_a_file(after.st_mode);
  }
  opened.handle = handle;
  fill(after, opened.status);
  return HostError::NONE;
}

HostError PosixFileSystem::create_new(const std::string& path, Access access, std::uint32_t permissions,
                                      int& handle) {
  handle = retried([&] {
    return posix_calls().open(path.c_str(), open_flags(access) | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                              static_cast<mode_t>(permissions));
  });
  return handle < 0 ? failure() : HostError::NONE;
}

HostError PosixFileSystem::create_temporary(const std::string& path, std::uint32_t permissions, int& handle) {
  const SignalsHeld held;
  const HostError error = create_new(path, Access::WRITE, permissions, handle);
  // With every slot taken the file is still made; only a signal would leave it.
  if (error == HostError::NONE) remember_temporary_file(path);
  return error;
}

HostError PosixFileSystem::read_at(int handle, std::int64_t offset, char* buffer, std::size_t size,
                                   std::size_t& count) {
  const ssize_t result = transferred(
      handle, [&] { return posix_calls().pread(handle, buffer, size, static_cast<off_t>(offset)); });
  if (result < 0) return failure();
  count = static_cast<std::size_t>(result);
  return HostError::NONE;
}

HostError PosixFileSystem::write_at(int handle, std::int64_t offset, const char* data, std::size_t size,
                                    std::size_t& count) {
  // A short count is passed on as it is: the caller takes it for a full disk.
  const ssize_t result = transferred(
      handle, [&] { return posix_calls().pwrite(handle, data, size, static_cast<off_t>(offset)); });
  if (result < 0) return failure();
  count = static_cast<std::size_t>(result);
  return HostError::NONE;
}

HostError PosixFileSystem::truncate(int handle, std::int64_t length) {
  return retried([&] { return posix_calls().ftruncate(handle, static_cast<off_t>(length)); }) < 0
             ? failure()
             : HostError::NONE;
}

HostError PosixFileSystem::handle_status(int handle, HostStatus& status) {
  struct stat st {};
  if (retried([&] { return posix_calls().fstat(handle, &st); }) < 0) return failure();
  fill(st, status);
  return HostError::NONE;
}

HostError PosixFileSystem::change_owner(int handle, std::uint32_t owner, std::uint32_t group) {
  return retried([&] { return posix_calls().fchown(handle, owner, group); }) < 0 ? failure()
                                                                                 : HostError::NONE;
}

HostError PosixFileSystem::change_permissions(int handle, std::uint32_t permissions) {
  return retried([&] { return posix_calls().fchmod(handle, static_cast<mode_t>(permissions)); }) < 0
             ? failure()
             : HostError::NONE;
}

HostError PosixFileSystem::close(int handle) {
  // Linux releases the handle even when close reports an error, so it is
  // never made again (an interrupted close has closed); any other error (a
  // late write failure) is passed on.
  return posix_calls().close(handle) < 0 && errno != EINTR ? failure() : HostError::NONE;
}

HostError PosixFileSystem::list(const std::string& directory, std::vector<HostEntry>& entries) {
  entries.clear();
  const int handle = retried([&] {
    return posix_calls().open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK, 0);
  });
  if (handle < 0) return failure();
  DIR* stream = retried_pointer([&] { return posix_calls().fdopendir(handle); });
  if (stream == nullptr) {
    const HostError error = failure();
    posix_calls().close(handle);
    return error;
  }
  HostError error = HostError::NONE;
  for (;;) {
    const dirent* entry = retried_pointer([&] { return posix_calls().readdir(stream); });
    if (entry == nullptr) {
      if (errno != 0) error = failure();
      break;
    }
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    entries.push_back(HostEntry{name, kind_of_entry(entry->d_type)});
  }
  // Releases the stream and its handle whatever it answers.
  posix_calls().closedir(stream);
  if (error != HostError::NONE) entries.clear();
  return error;
}

HostError PosixFileSystem::status(const std::string& path, HostStatus& status) {
  struct stat st {};
  if (retried([&] { return posix_calls().stat(path.c_str(), &st); }) < 0) return failure();
  fill(st, status);
  return HostError::NONE;
}

HostError PosixFileSystem::link_status(const std::string& path, HostStatus& status) {
  struct stat st {};
  if (retried([&] { return posix_calls().lstat(path.c_str(), &st); }) < 0) return failure();
  fill(st, status);
  return HostError::NONE;
}

HostError PosixFileSystem::working_directory(std::string& path) {
  std::string buffer(PATH_MAX, '\0');
  for (;;) {
    if (retried_pointer([&] { return posix_calls().getcwd(buffer.data(), buffer.size()); }) != nullptr) {
      path.assign(buffer.c_str());
      // Linux marks a working directory that was removed or lies outside
      // this process's root with "(unreachable)".
      if (path.empty() || path[0] != '/') return HostError::NOT_FOUND;
      return HostError::NONE;
    }
    if (errno != ERANGE || buffer.size() > (1u << 20)) return failure();
    buffer.resize(buffer.size() * 2);
  }
}

HostError PosixFileSystem::real_path(const std::string& path, std::string& resolved) {
  char* result = retried_pointer([&] { return posix_calls().realpath(path.c_str(), nullptr); });
  if (result == nullptr) return failure();
  resolved.assign(result);
  std::free(result);
  return HostError::NONE;
}

HostError PosixFileSystem::rename(const std::string& from, const std::string& to) {
  const SignalsHeld held;
  if (retried([&] { return posix_calls().rename(from.c_str(), to.c_str()); }) < 0) return failure();
  forget_temporary_file(from);
  return HostError::NONE;
}

HostError PosixFileSystem::remove(const std::string& path) {
  const SignalsHeld held;
  const HostError error =
      retried([&] { return posix_calls().unlink(path.c_str()); }) < 0 ? failure() : HostError::NONE;
  // A file that could not be removed stays listed: a signal may still take it.
  if (error == HostError::NONE || error == HostError::NOT_FOUND) forget_temporary_file(path);
  return error;
}

std::uint32_t PosixFileSystem::user_id() { return posix_calls().geteuid(); }

std::uint32_t PosixFileSystem::group_id() { return posix_calls().getegid(); }

void PosixFileSystem::hold_signals() { signal_deferral::begin(); }

void PosixFileSystem::release_signals() { signal_deferral::end(); }

}  // namespace conventions
