// The DOS view of the host file system: drive C: is the host's root, each
// path part is found among the DOS names of its host directory, and the
// current directory is the host's working directory seen through DOS names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conventions/files.h"
#include "conventions/run_time_error.h"
#include "dos_files/dos_name_memory.h"
#include "ports/file_system_port.h"

namespace conventions {

// Where a resolved name lies on the host.
struct HostLocation {
  std::string directory;  // the host directory, "/" or "/a/b"
  std::string name;       // the entry's host name, or the name a new file gets
  bool exists = false;    // an entry of that DOS name is there
  // Every directory on the way was listed as a directory, not reached
  // through a link: `directory` is then a path without links.
  bool through_real_directories = false;
  std::string path() const;
};

// The current directory as C:\ or C:\WORK\OVL; error 68 when the host
// cannot tell it.
std::string current_dos_directory(Where where);

// The host place of a resolved name without wildcards: error 76 when a
// directory part is missing or is no directory.
HostLocation locate(std::string_view resolved_name, Where where);

// The host directory that a resolved directory path ("C:\WORK") names;
// false when there is none.
bool locate_directory(std::string_view resolved_directory, std::string& host_directory);

// The entries of a host directory with their DOS names, in the host's order,
// read afresh; an errno value in `error` when it cannot be read.
std::vector<NamedEntry> read_named_entries(const std::string& host_directory, int& error);

// Brackets a change this process makes to a host directory, so that the DOS
// names learnt of it stay in use: a new file only adds its own name, and a
// replacing file neither adds nor takes one.
class OwnDirectoryChange {
 public:
  explicit OwnDirectoryChange(std::string host_directory);
  // With the directory's status as the caller took it just now.
  OwnDirectoryChange(std::string host_directory, const HostStatus& before);
  // `added` is the host name of a new entry, if the change made one.
  void finish(std::string_view added = {});

 private:
  std::string directory_;
  HostStatus before_{};
  bool known_ = false;
};

// A host directory and a name in it as one path.
std::string join_host_path(std::string_view directory, std::string_view name);

}  // namespace conventions
