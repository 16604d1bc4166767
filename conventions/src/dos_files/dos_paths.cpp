#include "dos_files/dos_paths.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_map>
#include <utility>

#include "dos_files/dos_names.h"
#include "dos_files/host_errors.h"
#include "runtime/runtime.h"

namespace conventions {
namespace {

constexpr std::size_t REMEMBERED_DIRECTORIES = 64;

DosNameMemory& memory() { return runtime().names; }

bool same_stamp(const HostStatus& a, const HostStatus& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified_ns == b.modified_ns &&
         a.changed_ns == b.changed_ns;
}

void index_names(DirectoryNames& names) {
  names.by_dos_name.clear();
  for (std::size_t i = 0; i < names.entries.size(); ++i)
    names.by_dos_name.emplace(names.entries[i].dos_name, i);
}

// Reads a directory and names its entries; the files this library is in
// the middle of replacing are left out. The entries that `earlier` knew keep
// the names they had.
int read_names(const std::string& directory, const HostStatus& stamp, const DirectoryNames* earlier,
               DirectoryNames& names) {
  std::vector<HostEntry> host_entries;
  const int result = file_system().list(directory, host_entries);
  if (result < 0) return -result;
  std::vector<std::string> host_names;
  std::vector<FileKind> kinds;
  host_names.reserve(host_entries.size());
  for (HostEntry& entry : host_entries) {
    if (is_replacing_file(entry.name)) continue;
    host_names.push_back(std::move(entry.name));
    kinds.push_back(entry.kind);
  }
  std::unordered_map<std::string, std::string> kept;
  if (earlier != nullptr) {
    kept.reserve(earlier->entries.size());
    for (const NamedEntry& entry : earlier->entries) kept.emplace(entry.host_name, entry.dos_name);
  }
  std::vector<std::string> dos_names = dos_names_of(host_names, kept);
  names.stamp = stamp;
  names.entries.clear();
  names.entries.reserve(host_names.size());
  for (std::size_t i = 0; i < host_names.size(); ++i) {
    names.entries.push_back(NamedEntry{std::move(host_names[i]), std::move(dos_names[i]), kinds[i]});
  }
  index_names(names);
  return 0;
}

// The names of a directory, from memory when its stamp is unchanged;
// nullptr with an errno value in `error` when it cannot be read.
const DirectoryNames* names_of(const std::string& directory, bool fresh, int& error) {
  HostStatus stamp;
  const int result = file_system().status(directory, stamp);
  if (result < 0) {
    error = -result;
    return nullptr;
  }
  if (stamp.kind != FileKind::DIRECTORY) {
    error = ENOTDIR;
    return nullptr;
  }
  auto& directories = memory().directories;
  auto found = directories.find(directory);
  if (!fresh && found != directories.end() && same_stamp(found->second.stamp, stamp)) return &found->second;
  DirectoryNames names;
  error = read_names(directory, stamp, found != directories.end() ? &found->second : nullptr, names);
  if (error != 0) {
    if (found != directories.end()) directories.erase(found);
    return nullptr;
  }
  // The programs work in a few directories; a walk through many others
  // (a fuzzer's) must not make the memory grow without end.
  if (directories.size() >= REMEMBERED_DIRECTORIES && directories.count(directory) == 0) directories.clear();
  DirectoryNames& kept = directories[directory];
  kept = std::move(names);
  return &kept;
}

struct Found {
  NamedEntry entry;
  bool listed = true;  // false: found by its exact host name in a directory that cannot be listed
};

// The entry of DOS name `part` in a host directory. A name missing from
// what was remembered is looked for again in a fresh listing, since a
// directory can change twice within one tick of its clock. A directory that
// may be searched but not listed still gives the entries whose host name is
// their DOS name.
std::optional<Found> find_entry(const std::string& directory, const std::string& part, int& error) {
  error = 0;
  for (const bool fresh : {false, true}) {
    const DirectoryNames* names = names_of(directory, fresh, error);
    if (names == nullptr) break;
    const auto found = names->by_dos_name.find(part);
    if (found != names->by_dos_name.end()) return Found{names->entries[found->second], true};
  }
  if (error == EACCES || error == EPERM) {
    HostStatus status;
    if (file_system().link_status(join_host_path(directory, part), status) == 0) {
      error = 0;
      return Found{NamedEntry{part, part, status.kind}, false};
    }
    error = 0;
  }
  return std::nullopt;
}

// The parts of a resolved name after "C:\", without the empty ones of a
// doubled separator, and with the dot of an empty extension dropped.
std::vector<std::string> parts_of(std::string_view resolved) {
  std::vector<std::string> parts;
  std::size_t start = resolved.find('\\');
  if (start == std::string_view::npos) return parts;
  ++start;
  while (start <= resolved.size()) {
    std::size_t end = resolved.find('\\', start);
    if (end == std::string_view::npos) end = resolved.size();
    std::string part(resolved.substr(start, end - start));
    if (!part.empty() && part.back() == '.') part.pop_back();
    if (!part.empty()) parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

bool is_directory_entry(const std::string& directory, const NamedEntry& entry) {
  if (entry.kind == FileKind::DIRECTORY) return true;
  if (entry.kind != FileKind::SYMLINK && entry.kind != FileKind::UNKNOWN) return false;
  HostStatus status;
  return file_system().status(join_host_path(directory, entry.host_name), status) == 0 &&
         status.kind == FileKind::DIRECTORY;
}

// Walks the first `count` parts from `directory` on. Returns 0 or the error
// to raise; `real` stays true while every part is a directory as listed.
int walk_from(const std::vector<std::string>& parts, std::size_t first, std::size_t count,
              std::string& directory, bool& real) {
  for (std::size_t i = first; i < count; ++i) {
    int error = 0;
    const std::optional<Found> found = find_entry(directory, parts[i], error);
    if (!found) {
      const int fault = device_fault_error(error);
      return fault != 0 ? fault : PATH_NOT_FOUND;
    }
    if (!is_directory_entry(directory, found->entry)) return PATH_NOT_FOUND;
    real = real && found->entry.kind == FileKind::DIRECTORY;
    directory = join_host_path(directory, found->entry.host_name);
  }
  return 0;
}

// Walks the directory parts from the root; a path under the current
// directory that cannot be walked from the root (a directory above cannot
// be listed) is walked from the current directory, whose host path the
// host gave without links.
int walk(const std::vector<std::string>& parts, std::size_t count, std::string& directory, bool& real) {
  directory.assign(1, '/');
  real = true;
  const int error = walk_from(parts, 0, count, directory, real);
  const DosNameMemory& kept = memory();
  if (error != PATH_NOT_FOUND || !kept.cwd_known || kept.cwd_parts.size() > count ||
      !std::equal(kept.cwd_parts.begin(), kept.cwd_parts.end(), parts.begin())) {
    return error;
  }
  directory = kept.cwd_host;
  real = true;
  return walk_from(parts, kept.cwd_parts.size(), count, directory, real);
}

}  // namespace

std::string join_host_path(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (name.empty()) return path;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string HostLocation::path() const { return join_host_path(directory, name); }

std::string current_dos_directory(Where where) {
  std::string host;
  if (file_system().working_directory(host) < 0 || host.empty() || host[0] != '/')
    fail(DEVICE_UNAVAILABLE, where);
  std::vector<std::string> parts;
  std::string directory = "/";
  std::size_t start = 1;
  while (start < host.size()) {
    std::size_t end = host.find('/', start);
    if (end == std::string::npos) end = host.size();
    const std::string name = host.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    std::string dos_name;
    int error = 0;
    if (const DirectoryNames* names = names_of(directory, false, error)) {
      for (const NamedEntry& entry : names->entries) {
        if (entry.host_name == name) dos_name = entry.dos_name;
      }
    }
    // A directory above that cannot be listed: the name as its own
    // directory would most likely give it.
    if (dos_name.empty()) dos_name = is_short_name(name) ? dos_upper(name) : short_alias(name, 1);
    parts.push_back(dos_name);
    directory = join_host_path(directory, name);
  }
  DosNameMemory& kept = memory();
  kept.cwd_parts = parts;
  kept.cwd_host = host;
  kept.cwd_known = true;
  std::string text = "C:\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += '\\';
    text += parts[i];
  }
  return text;
}

HostLocation locate(std::string_view resolved_name, Where where) {
  const std::vector<std::string> parts = parts_of(resolved_name);
  HostLocation location;
  if (parts.empty()) {
    location.directory.assign(1, '/');
    location.exists = true;
    return location;
  }
  const int error = walk(parts, parts.size() - 1, location.directory, location.through_real_directories);
  if (error != 0) fail(error, where);
  int reason = 0;
  const std::optional<Found> found = find_entry(location.directory, parts.back(), reason);
  if (found) {
    location.name = found->entry.host_name;
    location.exists = true;
  } else {
    const int fault = device_fault_error(reason);
    if (fault != 0) fail(fault, where);
    location.name = parts.back();
  }
  return location;
}

bool locate_directory(std::string_view resolved_directory, std::string& host_directory) {
  const std::vector<std::string> parts = parts_of(resolved_directory);
  bool real = true;
  return walk(parts, parts.size(), host_directory, real) == 0;
}

std::vector<NamedEntry> read_named_entries(const std::string& host_directory, int& error) {
  const DirectoryNames* names = names_of(host_directory, true, error);
  return names == nullptr ? std::vector<NamedEntry>{} : names->entries;
}

OwnDirectoryChange::OwnDirectoryChange(std::string host_directory) : directory_(std::move(host_directory)) {
  known_ = file_system().status(directory_, before_) == 0;
}

OwnDirectoryChange::OwnDirectoryChange(std::string host_directory, const HostStatus& before)
    : directory_(std::move(host_directory)), before_(before), known_(true) {}

void OwnDirectoryChange::finish(std::string_view added) {
  if (!known_) return;
  HostStatus after;
  if (file_system().status(directory_, after) != 0) return;
  for (auto& [path, names] : memory().directories) {
    if (!same_stamp(names.stamp, before_)) continue;
    if (!added.empty() && !is_replacing_file(added)) {
      const std::string name(added);
      // A new file is made under its DOS name, which no other entry had, so
      // it names itself and changes no other name.
      if (!is_short_name(name) || dos_upper(name) != name || names.by_dos_name.count(name) != 0) {
        names.stamp = HostStatus{};
        continue;
      }
      names.entries.push_back(NamedEntry{name, name, FileKind::REGULAR});
      names.by_dos_name.emplace(name, names.entries.size() - 1);
    }
    names.stamp = after;
  }
}

}  // namespace conventions
