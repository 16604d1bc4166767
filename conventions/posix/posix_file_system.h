// The real file system: Linux system calls on paths and handles, and the
// temporary files it makes told to the signal handlers' list.
#pragma once

#include "ports/file_system_port.h"

namespace conventions {

// Carries out the file operations of FileSystemPort. Calls that can fail return a HostError and
// pass any result back through a reference parameter, which leaves the return value to the error
// alone. The class declares no fields of its own, so the int handle its caller keeps is what ties
// a created file to later reads, writes and the close.
class PosixFileSystem final : public FileSystemPort {
 public:
  HostError open_existing(const std::string& path, Access access, Listed listed, OpenedFile& opened) override;
  HostError create_new(const std::string& path, Access access, std::uint32_t permissions,
                       int& handle) override;
  HostError create_temporary(const std::string& path, std::uint32_t permissions, int& handle) override;
  // The offset comes with each call, and the count is reported apart from the error, so a caller
  // has both to look at.
  HostError read_at(int handle, std::int64_t offset, char* buffer, std::size_t size,
                    std::size_t& count) override;
  HostError write_at(int handle, std::int64_t offset, const char* data, std::size_t size,
                     std::size_t& count) override;
  HostError truncate(int handle, std::int64_t length) override;
  HostError handle_status(int handle, HostStatus& status) override;
  HostError change_owner(int handle, std::uint32_t owner, std::uint32_t group) override;
  HostError change_permissions(int handle, std::uint32_t permissions) override;
  // No destructor is declared here to close what is left open: whoever holds a handle has to pass
  // it in.
  HostError close(int handle) override;
  HostError list(const std::string& directory, std::vector<HostEntry>& entries) override;
  HostError status(const std::string& path, HostStatus& status) override;
  HostError link_status(const std::string& path, HostStatus& status) override;
  HostError working_directory(std::string& path) override;
  HostError real_path(const std::string& path, std::string& resolved) override;
  HostError rename(const std::string& from, const std::string& to) override;
  HostError remove(const std::string& path) override;
  std::uint32_t user_id() override;
  std::uint32_t group_id() override;
  void hold_signals() override;
  void release_signals() override;
};

}  // namespace conventions
