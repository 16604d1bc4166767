// The host's file system, as the file side of the library needs it. The real
// one works on the Linux file system; tests put in an in-memory fake.
//
// Every operation returns HostError::NONE on success and the host's reason
// otherwise; what it gives back (a handle, a count, a status) is valid only
// on success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ports/host_error.h"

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
};

// What is known of a path before it is opened.
enum class Listed {
  ANY,      // nothing: the host is asked what the path is before it is opened
  REGULAR,  // a listing named a regular file there, no link: opened at once,
            // and refused with LINK_LOOP should the last part be a link now
};

struct OpenedFile {
  int handle = -1;
  HostStatus status;  // of the file opened
};

// Only the calls that give back a list or a path (list, working_directory,
// real_path) may run out of memory, which they raise as std::bad_alloc
// before they act; the others ask for none.
class FileSystemPort {
 public:
  virtual ~FileSystemPort() = default;

  // Opens an existing file, following links, with its status. Only a
  // regular file is ever opened, and never in a way that could block: a
  // directory gives IS_A_DIRECTORY, any other kind (device, pipe, socket)
  // NOT_A_REGULAR_FILE, and nothing of it stays open.
  virtual HostError open_existing(const std::string& path, Access access, Listed listed,
                                  OpenedFile& opened) = 0;
  // Creates a new empty regular file; EXISTS when the name is taken, by a
  // link included (a link is never followed here). The permissions are
  // narrowed by the process's file-creation mask.
  virtual HostError create_new(const std::string& path, Access access, std::uint32_t permissions,
                               int& handle) = 0;
  // Creates a new empty file for writing as create_new() does, which the
  // host counts as temporary until rename() puts it in another's place or
  // remove() takes it away: a signal that ends the program meanwhile
  // removes it.
  virtual HostError create_temporary(const std::string& path, std::uint32_t permissions, int& handle) = 0;

  // While a file is rewritten in place, the signals that would end the
  // program wait, from its first changed byte to its last, so that none
  // leaves it half old and half new. Calls pair up and may nest.
  virtual void hold_signals() {}
  virtual void release_signals() {}

  // Positioned transfers. `count` is what moved: fewer than asked at the
  // end of a file, or when the disk takes only part.
  virtual HostError read_at(int handle, std::int64_t offset, char* buffer, std::size_t size,
                            std::size_t& count) = 0;
  virtual HostError write_at(int handle, std::int64_t offset, const char* data, std::size_t size,
                             std::size_t& count) = 0;
  virtual HostError truncate(int handle, std::int64_t length) = 0;
  virtual HostError handle_status(int handle, HostStatus& status) = 0;
  // Owner and group of a file this process just made; ACCESS_REFUSED where
  // the host does not allow it.
  virtual HostError change_owner(int handle, std::uint32_t owner, std::uint32_t group) = 0;
  virtual HostError change_permissions(int handle, std::uint32_t permissions) = 0;
  // The handle is released whatever the answer; an error is a late failure
  // of what was written.
  virtual HostError close(int handle) = 0;

  // The entries of a directory in the order the host holds them, without
  // "." and "..".
  virtual HostError list(const std::string& directory, std::vector<HostEntry>& entries) = 0;
  virtual HostError status(const std::string& path, HostStatus& status) = 0;       // links followed
  virtual HostError link_status(const std::string& path, HostStatus& status) = 0;  // links not followed
  // The absolute path of the working directory, without links.
  virtual HostError working_directory(std::string& path) = 0;
  // The absolute path without links, "." or "..".
  virtual HostError real_path(const std::string& path, std::string& resolved) = 0;
  // Replaces `to` by `from` in one step (both in one directory here).
  virtual HostError rename(const std::string& from, const std::string& to) = 0;
  virtual HostError remove(const std::string& path) = 0;
  // The user and group that own the files this process makes.
  virtual std::uint32_t user_id() = 0;
  virtual std::uint32_t group_id() = 0;
};

// The file system of the run in use. Set by the runtime that owns it, so that
// asking costs no call.
extern FileSystemPort* file_system_in_use;
inline FileSystemPort& file_system() { return *file_system_in_use; }

}  // namespace conventions
