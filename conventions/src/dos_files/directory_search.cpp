// The one directory search by name pattern, and the current directory.
#include <string>
#include <vector>

#include "conventions/files.h"
#include "dos_files/dos_names.h"
#include "dos_files/dos_paths.h"
#include "dos_files/host_errors.h"
#include "ports/file_system_port.h"
#include "runtime/runtime.h"

namespace conventions {
namespace {

DirectorySearchState& search() { return runtime().search; }

// Ordinary files: regular files and links to them, not hidden (a host name
// that starts with a dot).
bool is_ordinary_file(const std::string& directory, const NamedEntry& entry) {
  if (entry.host_name.starts_with('.')) return false;
  if (entry.kind == FileKind::REGULAR) return true;
  if (entry.kind != FileKind::SYMLINK && entry.kind != FileKind::UNKNOWN) return false;
  HostStatus status;
  return file_system().status(join_host_path(directory, entry.host_name), status) == 0 &&
         status.kind == FileKind::REGULAR;
}

}  // namespace

std::string list_directory(std::string_view pattern, Where where) {
  std::string resolved = resolve_file_name(pattern, where).name;
  if (resolved.back() == '\\') resolved += "*.*";
  const std::size_t separator = resolved.rfind('\\');
  const std::string directory_part = resolved.substr(0, separator);
  const std::string name_pattern = resolved.substr(separator + 1);

  DirectorySearchState& current = search();
  current = DirectorySearchState{};
  std::string host_directory;
  if (!locate_directory(directory_part, host_directory)) return "";
  int error = 0;
  const std::vector<NamedEntry> entries = read_named_entries(host_directory, error);
  if (error != 0) {
    // A directory that is not there, or may not be read, holds nothing to
    // find; a fault of the disk is reported.
    const int fault = device_fault_error(error);
    if (fault != 0 && fault != PERMISSION_DENIED) fail(fault, where);
    return "";
  }
  for (const NamedEntry& entry : entries) {
    if (matches_pattern(entry.dos_name, name_pattern) && is_ordinary_file(host_directory, entry)) {
      current.names.push_back(entry.dos_name);
    }
  }
  if (current.names.empty()) return "";
  current.active = true;
  current.next = 1;
  return current.names.front();
}

std::string list_directory_next(Where where) {
  DirectorySearchState& current = search();
  if (!current.active) fail(ILLEGAL_FUNCTION_CALL, where);
  if (current.next >= current.names.size()) {
    current = DirectorySearchState{};
    return "";
  }
  return current.names[current.next++];
}

std::string current_directory(Where where) { return current_dos_directory(where); }

}  // namespace conventions
