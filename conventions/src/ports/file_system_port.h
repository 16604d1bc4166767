// The host's file system, as the file side of the library needs it. The real
// one works on the Linux file system; tests put in an in-memory fake.
//
// Every operation returns 0 (or a count, a handle) on success and -errno on
// failure, so that the callers can map the host's reasons onto numbered errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace conventions {

enum class FileKind { REGULAR, DIRECTORY, SYMLINK, OTHER, UNKNOWN };

enum class Access { READ, WRITE, READ_WRITE };

// One entry of a directory as the host lists it; UNKNOWN when the listing
// does not tell the kind (the caller asks status() then).
struct HostEntry {
  std::string name;
  FileKind kind = FileKind::UNKNOWN;
};

struct HostStatus {
  FileKind kind = FileKind::UNKNOWN;
  std::uint32_t permissions = 0;  // the mode's low 12 bits
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t links = 1;
  std::int64_t size = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // Changes whenever a directory's entries change; with device, inode and
  // size it tells whether a directory read earlier is still the same.
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
};

class FileSystemPort {
 public:
  virtual ~FileSystemPort() = default;

  // Opens an existing file, following links. Only a regular file is ever
  // opened: a directory gives -EISDIR, any other kind (device, pipe, socket,
  // a link that leads nowhere) -EINVAL, and nothing of it is opened.
  virtual int open_existing(const std::string& path, Access access) = 0;
  // open_existing, and the opened file's status (kind UNKNOWN when the
  // host tells none). A port that learns the status while opening gives it
  // without a second query.
  virtual int open_existing_with_status(const std::string& path, Access access, HostStatus& status) {
    const int handle = open_existing(path, access);
    if (handle >= 0 && handle_status(handle, status) < 0) status = HostStatus{};
    return handle;
  }
  // Creates a new empty regular file; -EEXIST when the name is taken, by a
  // link included (a link is never followed here). The permissions are
  // narrowed by the process's file-creation mask.
  virtual int create_new(const std::string& path, Access access, std::uint32_t permissions) = 0;

  // Positioned transfers: the count moved (fewer than asked at the end of a
  // file, or when the disk takes only part), or -errno.
  virtual std::int64_t read_at(int handle, std::int64_t offset, char* buffer, std::size_t size) = 0;
  virtual std::int64_t write_at(int handle, std::int64_t offset, const char* data, std::size_t size) = 0;
  virtual int truncate(int handle, std::int64_t length) = 0;
  virtual int handle_status(int handle, HostStatus& status) = 0;
  // Owner and group of a file this process just made; -EPERM where the host
  // does not allow it.
  virtual int change_owner(int handle, std::uint32_t owner, std::uint32_t group) = 0;
  virtual int change_permissions(int handle, std::uint32_t permissions) = 0;
  virtual int close(int handle) = 0;

  // The entries of a directory in the order the host holds them, without
  // "." and "..".
  virtual int list(const std::string& directory, std::vector<HostEntry>& entries) = 0;
  virtual int status(const std::string& path, HostStatus& status) = 0;       // links followed
  virtual int link_status(const std::string& path, HostStatus& status) = 0;  // links not followed
  virtual int working_directory(std::string& path) = 0;
  // The absolute path without links, "." or "..".
  virtual int real_path(const std::string& path, std::string& resolved) = 0;
  // Replaces `to` by `from` in one step (both in one directory here).
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& path) = 0;
  virtual std::uint32_t user_id() = 0;
};

}  // namespace conventions
