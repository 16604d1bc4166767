// The real file system: Linux system calls on paths and handles.
#pragma once

#include "ports/file_system_port.h"

namespace conventions {

class PosixFileSystem final : public FileSystemPort {
 public:
  int open_existing(const std::string& path, Access access) override;
  int open_existing_with_status(const std::string& path, Access access, HostStatus& status) override;
  int create_new(const std::string& path, Access access, std::uint32_t permissions) override;
  std::int64_t read_at(int handle, std::int64_t offset, char* buffer, std::size_t size) override;
  std::int64_t write_at(int handle, std::int64_t offset, const char* data, std::size_t size) override;
  int truncate(int handle, std::int64_t length) override;
  int handle_status(int handle, HostStatus& status) override;
  int change_owner(int handle, std::uint32_t owner, std::uint32_t group) override;
  int change_permissions(int handle, std::uint32_t permissions) override;
  int close(int handle) override;
  int list(const std::string& directory, std::vector<HostEntry>& entries) override;
  int status(const std::string& path, HostStatus& status) override;
  int link_status(const std::string& path, HostStatus& status) override;
  int working_directory(std::string& path) override;
  int real_path(const std::string& path, std::string& resolved) override;
  int rename(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  std::uint32_t user_id() override;
};

}  // namespace conventions
