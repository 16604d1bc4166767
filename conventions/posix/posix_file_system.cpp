// The real file system: Linux system calls, interrupted calls retried, every
// handle closed on exec.
#include "posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "posix/posix_calls.h"

namespace conventions {
namespace {

template <typename Call>
auto retried(Call call) {
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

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
  to.modified_ns = static_cast<std::int64_t>(from.st_mtim.tv_sec) * 1000000000 + from.st_mtim.tv_nsec;
  to.changed_ns = static_cast<std::int64_t>(from.st_ctim.tv_sec) * 1000000000 + from.st_ctim.tv_nsec;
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

}  // namespace

int PosixFileSystem::open_existing(const std::string& path, Access access) {
  HostStatus status;
  return open_existing_with_status(path, access, status);
}

int PosixFileSystem::open_existing_with_status(const std::string& path, Access access, HostStatus& status) {
  // Looked at first so that no device or pipe is ever opened (opening one
  // can block or have effects of its own); checked again on the handle.
  struct stat before {};
  if (retried([&] { return posix_calls().stat(path.c_str(), &before); }) < 0) return -errno;
  if (S_ISDIR(before.st_mode)) return -EISDIR;
  if (!S_ISREG(before.st_mode)) return -EINVAL;
  const int handle = retried([&] {
    return posix_calls().open(path.c_str(), open_flags(access) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
  });
  if (handle < 0) return -errno;
  struct stat after {};
  if (posix_calls().fstat(handle, &after) < 0 || !S_ISREG(after.st_mode)) {
    const int reason = S_ISDIR(after.st_mode) ? EISDIR : EINVAL;
    posix_calls().close(handle);
    return -reason;
  }
  // Of the flags that F_SETFL changes the handle was opened with none
  // but O_NONBLOCK, so setting none clears just that one.
  posix_calls().fcntl(handle, F_SETFL, 0);
  fill(after, status);
  return handle;
}

int PosixFileSystem::create_new(const std::string& path, Access access, std::uint32_t permissions) {
  const int handle = retried([&] {
    return posix_calls().open(path.c_str(), open_flags(access) | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                              static_cast<mode_t>(permissions));
  });
  return handle < 0 ? -errno : handle;
}

std::int64_t PosixFileSystem::read_at(int handle, std::int64_t offset, char* buffer, std::size_t size) {
  const ssize_t count = retried([&] { return posix_calls().pread(handle, buffer, size, offset); });
  return count < 0 ? -errno : count;
}

std::int64_t PosixFileSystem::write_at(int handle, std::int64_t offset, const char* data, std::size_t size) {
  // A short count is reported as it is: the caller treats it as a full disk.
  const ssize_t count = retried([&] { return posix_calls().pwrite(handle, data, size, offset); });
  return count < 0 ? -errno : count;
}

int PosixFileSystem::truncate(int handle, std::int64_t length) {
  return retried([&] { return posix_calls().ftruncate(handle, length); }) < 0 ? -errno : 0;
}

int PosixFileSystem::handle_status(int handle, HostStatus& status) {
  struct stat st {};
  if (posix_calls().fstat(handle, &st) < 0) return -errno;
  fill(st, status);
  return 0;
}

int PosixFileSystem::change_owner(int handle, std::uint32_t owner, std::uint32_t group) {
  return posix_calls().fchown(handle, owner, group) < 0 ? -errno : 0;
}

int PosixFileSystem::change_permissions(int handle, std::uint32_t permissions) {
  return posix_calls().fchmod(handle, static_cast<mode_t>(permissions)) < 0 ? -errno : 0;
}

int PosixFileSystem::close(int handle) {
  // Linux releases the handle even when close reports an error, so it is
  // never retried; the error (a late write failure) is still passed on.
  return posix_calls().close(handle) < 0 && errno != EINTR ? -errno : 0;
}

int PosixFileSystem::list(const std::string& directory, std::vector<HostEntry>& entries) {
  entries.clear();
  const int handle = retried([&] {
    return posix_calls().open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK, 0);
  });
  if (handle < 0) return -errno;
  std::unique_ptr<DIR, int (*)(DIR*)> stream(posix_calls().fdopendir(handle),
                                             [](DIR* d) { return posix_calls().closedir(d); });
  if (!stream) {
    const int reason = errno;
    posix_calls().close(handle);
    return -reason;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = posix_calls().readdir(stream.get());
    if (entry == nullptr) return errno == 0 ? 0 : -errno;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    FileKind kind = FileKind::UNKNOWN;
    switch (entry->d_type) {
      case DT_REG:
        kind = FileKind::REGULAR;
        break;
      case DT_DIR:
        kind = FileKind::DIRECTORY;
        break;
      case DT_LNK:
        kind = FileKind::SYMLINK;
        break;
      case DT_UNKNOWN:
        break;
      default:
        kind = FileKind::OTHER;
    }
    entries.push_back(HostEntry{name, kind});
  }
}

int PosixFileSystem::status(const std::string& path, HostStatus& status) {
  struct stat st {};
  if (retried([&] { return posix_calls().stat(path.c_str(), &st); }) < 0) return -errno;
  fill(st, status);
  return 0;
}

int PosixFileSystem::link_status(const std::string& path, HostStatus& status) {
  struct stat st {};
  if (retried([&] { return posix_calls().lstat(path.c_str(), &st); }) < 0) return -errno;
  fill(st, status);
  return 0;
}

int PosixFileSystem::working_directory(std::string& path) {
  std::string buffer(PATH_MAX, '\0');
  for (;;) {
    if (posix_calls().getcwd(buffer.data(), buffer.size()) != nullptr) {
      path.assign(buffer.c_str());
      // Linux marks a working directory that was removed or lies outside
      // this process's root with "(unreachable)".
      if (path.empty() || path[0] != '/') return -ENOENT;
      return 0;
    }
    if (errno != ERANGE || buffer.size() > (1u << 20)) return -errno;
    buffer.resize(buffer.size() * 2);
  }
}

int PosixFileSystem::real_path(const std::string& path, std::string& resolved) {
  std::unique_ptr<char, void (*)(void*)> result(posix_calls().realpath(path.c_str(), nullptr), std::free);
  if (!result) return -errno;
  resolved.assign(result.get());
  return 0;
}

int PosixFileSystem::rename(const std::string& from, const std::string& to) {
  return retried([&] { return posix_calls().rename(from.c_str(), to.c_str()); }) < 0 ? -errno : 0;
}

int PosixFileSystem::remove(const std::string& path) {
  return retried([&] { return posix_calls().unlink(path.c_str()); }) < 0 ? -errno : 0;
}

std::uint32_t PosixFileSystem::user_id() { return posix_calls().geteuid(); }

}  // namespace conventions
