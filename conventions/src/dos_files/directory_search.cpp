// The one directory search by name pattern, and the current directory.
#include <string>
#include <vector>

#include "conventions/files.h"
#include "dos_files/directory_search_state.h"
#include "dos_files/dos_error_table.h"
#include "dos_files/dos_names.h"
#include "dos_files/file_name_resolving.h"
#include "dos_files/host_places.h"
#include "dos_files/look_again.h"
#include "ports/file_system_port.h"

namespace conventions {
namespace {

DirectorySearchState& search() { return directory_search_state(); }

// Ordinary files: regular files and links to them, not hidden (a host name
// that starts with a dot). A link that leads nowhere is none; a link whose
// end the host refuses to tell is an error, not a file left out.
bool is_ordinary_file(const std::string& directory, const NamedEntry& entry, Where where) {
  if (entry.host_name.starts_with('.')) return false;
  if (entry.kind == FileKind::REGULAR) return true;
  if (entry.kind != FileKind::SYMLINK && entry.kind != FileKind::UNKNOWN) return false;
  HostStatus status;
  const HostError error = file_system().status(join_host_path(directory, entry.host_name), status);
  if (error == HostError::NONE) return status.kind == FileKind::REGULAR;
  if (is_missing(error) || error == HostError::LINK_LOOP) return false;
  fail(dos_error(HostOperation::LOOKUP, error), where);
}

// The entries of the directory that the first `count` parts of `path` name,
// read afresh; false when there is no such directory. A directory that the
// host refuses to list, or fails to, is its error: never an empty one.
bool read_directory(const DosPath& path, std::size_t count, std::string& host_directory,
                    std::vector<NamedEntry>& entries, Where where) {
  return trusting_what_was_learnt<bool>([&](const Try& attempt) -> Tried<bool> {
    bool learnt_earlier = false;
    if (!locate_directory(path, count, host_directory, learnt_earlier, where, attempt.afresh)) return false;
    HostError error = HostError::NONE;
    entries = read_named_entries(host_directory, error);
    if (error == HostError::NONE) return true;
    if (attempt.look_again(learnt_earlier, error)) return LookAgain{};
    if (!is_missing(error)) fail(dos_error(HostOperation::LOOKUP, error), where);
    return false;
  });
}

}  // namespace

std::string list_directory(std::string_view pattern, Where where) {
  const DosPath path = resolve_dos_path(pattern, where);
  std::string name_pattern = "*.*";
  std::size_t directory_parts = path.parts.size();
  if (path.text.back() != '\\') {
    name_pattern = path.text.substr(path.text.rfind('\\') + 1);
    --directory_parts;
  }

  DirectorySearchState& current = search();
  current = DirectorySearchState{};
  std::string host_directory;
  std::vector<NamedEntry> entries;
  if (!read_directory(path, directory_parts, host_directory, entries, where)) return "";
  for (const NamedEntry& entry : entries) {
    if (matches_pattern(entry.dos_name, name_pattern) && is_ordinary_file(host_directory, entry, where)) {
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

std::string current_directory(Where where) { return current_dos_directory(where).text; }

}  // namespace conventions
