// An in-memory file system for tests, with faults on demand.
//
//   FakeFileSystem fake;                       // "/" only, the working directory
//   fake.add_file("/work/a.ovl", "1\r\n");     // parents are made as needed
//   fake.set_working_directory("/work");
//   TestRuntime use(fake);                     // the library works on it until `use` ends
//   fake.fail_writes_after(700);               // the disk is full after 700 more bytes
//   fake.refuse(FileOperation::CREATE, "/work/", HostError::ACCESS_REFUSED);  // no file can be made in /work
//
// Paths are absolute host paths as the library passes them; in refuse() a
// path ending in "/" stands for everything inside that directory and the
// empty path for every path. Transfers on a handle count under the path it
// was opened with. The fake user is not root (user 1000, in group 1000
// alone) unless set_user(0): permission bits are honoured as the owner's
// bits for the owner and the others' bits for anyone else. Directories list their entries in the order
// they were made; a renamed file takes the place of the one it replaces.
// Files made by create_temporary() are listed as temporary until renamed or
// removed, as the real file system lists them for the signal handlers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ports/file_system_port.h"

namespace testing_support {

enum class FileOperation {
  OPEN,    // open_existing
  CREATE,  // create_new
  READ,
  WRITE,
  TRUNCATE,
  CLOSE,
  LIST,
  STATUS,  // status and link_status
  RENAME,  // counted under both paths
  REMOVE,
  REAL_PATH,
  WORKING_DIRECTORY,
  CHANGE_OWNER,
  CHANGE_PERMISSIONS,
};

class FakeFileSystem final : public conventions::FileSystemPort {
 public:
  FakeFileSystem();
  ~FakeFileSystem() override;

  // ---- Building ----
  void add_directory(const std::string& path, std::uint32_t permissions = 0755);
  void add_file(const std::string& path, std::string_view contents = {}, std::uint32_t permissions = 0644);
  void add_link(const std::string& path, const std::string& target);
  // Something that is neither a file nor a directory (a device, a pipe).
  void add_device(const std::string& path);
  // A second name for an existing file.
  void add_hard_link(const std::string& path, const std::string& existing);
  void set_owner(const std::string& path, std::uint32_t owner);
  void set_permissions(const std::string& path, std::uint32_t permissions);
  void set_working_directory(const std::string& path);
  void set_user(std::uint32_t user);

  // ---- Looking ----
  bool exists(const std::string& path);  // links not followed
  std::string contents(const std::string& path);
  // The names of a directory in its order.
  std::vector<std::string> names(const std::string& directory);
  std::uint32_t permissions_of(const std::string& path);
  std::uint32_t owner_of(const std::string& path);
  int open_handles() const;
  // Writes made while no hold_signals() was in force, per path.
  int writes_with_signals_free(const std::string& path) const;
  // How often an operation was asked for (refused ones included).
  int calls(FileOperation operation) const;
  // How often `path` was opened or made with write access.
  int opened_for_writing(const std::string& path) const;
  // The temporary files a signal that ends the program would remove now.
  std::vector<std::string> temporary_files() const;

  // ---- Faults ----
  // The disk has room for `bytes` more bytes, then it is full: the write
  // that reaches the limit is short, and every one after it that needs room
  // gives NO_SPACE. Only bytes beyond a file's end take room; overwriting
  // bytes a file has takes none.
  void fail_writes_after(std::int64_t bytes);
  // `operation` on `path` gives `reason`, `times` times (-1: from now on).
  void refuse(FileOperation operation, const std::string& path, conventions::HostError reason,
              int times = -1);
  // The `call`th operation from now (counting as calls() does, the first
  // is 1) gives `reason`, once; call_failed() tells whether it came.
  void fail_call(int call, conventions::HostError reason);
  bool call_failed() const { return call_failed_; }
  // At most `count` handles open at once; one more open or create gives NO_HANDLE.
  void set_handle_limit(int count);
  void clear_faults();

  // ---- conventions::FileSystemPort ----
  conventions::HostError open_existing(const std::string& path, conventions::Access access,
                                       conventions::Listed listed, conventions::OpenedFile& opened) override;
  conventions::HostError create_new(const std::string& path, conventions::Access access,
                                    std::uint32_t permissions, int& handle) override;
  conventions::HostError create_temporary(const std::string& path, std::uint32_t permissions,
                                          int& handle) override;
  void hold_signals() override { ++signals_held_; }
  void release_signals() override { --signals_held_; }
  conventions::HostError read_at(int handle, std::int64_t offset, char* buffer, std::size_t size,
                                 std::size_t& count) override;
  conventions::HostError write_at(int handle, std::int64_t offset, const char* data, std::size_t size,
                                  std::size_t& count) override;
  conventions::HostError truncate(int handle, std::int64_t length) override;
  conventions::HostError handle_status(int handle, conventions::HostStatus& status) override;
  conventions::HostError change_owner(int handle, std::uint32_t owner, std::uint32_t group) override;
  conventions::HostError change_permissions(int handle, std::uint32_t permissions) override;
  conventions::HostError close(int handle) override;
  conventions::HostError list(const std::string& directory,
                              std::vector<conventions::HostEntry>& entries) override;
  conventions::HostError status(const std::string& path, conventions::HostStatus& status) override;
  conventions::HostError link_status(const std::string& path, conventions::HostStatus& status) override;
  conventions::HostError working_directory(std::string& path) override;
  conventions::HostError real_path(const std::string& path, std::string& resolved) override;
  conventions::HostError rename(const std::string& from, const std::string& to) override;
  conventions::HostError remove(const std::string& path) override;
  std::uint32_t user_id() override;
  std::uint32_t group_id() override;

  struct Node;
  struct Place;

 private:
  struct Handle;
  struct Refusal {
    FileOperation operation;
    std::string path;
    conventions::HostError reason;
    int times;
  };

  conventions::HostError refused(FileOperation operation, const std::string& path);
  Place find(const std::string& path, bool follow_last);
  std::shared_ptr<Node> make_node(int kind, std::uint32_t permissions);
  void attach(const std::string& path, std::shared_ptr<Node> node);
  bool allowed(const Node& node, int bit) const;
  Handle* handle_of(int handle);
  void forget_temporary(const std::string& path);
  conventions::HostError new_handle(std::shared_ptr<Node> node, const std::string& path,
                                    conventions::Access access, int& handle);

  std::shared_ptr<Node> root_;
  std::string working_directory_ = "/";
  std::uint32_t user_ = 1000;
  std::uint64_t next_inode_ = 1;
  std::map<int, Handle> handles_;
  int next_handle_ = 3;
  int handle_limit_ = -1;
  std::int64_t write_allowance_ = -1;
  std::vector<Refusal> refusals_;
  int calls_to_failure_ = 0;  // 0: none
  conventions::HostError failure_reason_ = conventions::HostError::NONE;
  bool call_failed_ = false;
  std::map<FileOperation, int> calls_;
  int signals_held_ = 0;
  std::map<std::string, int> writes_with_signals_free_;
  std::map<std::string, int> writing_opens_;
  std::vector<std::string> temporary_;
};

}  // namespace testing_support
