#include "dos_files/host_places.h"

#include <optional>
#include <utility>

#include "conventions/files.h"
#include "dos_files/dos_error_table.h"
#include "dos_files/dos_name_memory.h"
#include "dos_files/dos_names.h"
#include "dos_files/look_again.h"
#include "ports/file_system_port.h"

namespace conventions {
namespace {

constexpr std::size_t REMEMBERED_DIRECTORIES = 64;

DosNameMemory& memory() { return dos_name_memory(); }

// Reads a directory and names its entries; the files this library is in
// the middle of replacing are left out. The entries that `earlier` knew keep
// the names they had.
HostError read_names(const std::string& directory, const DirectoryNames* earlier, DirectoryNames& names) {
  std::vector<HostEntry> host_entries;
  const HostError error = file_system().list(directory, host_entries);
  if (error != HostError::NONE) return error;
  std::vector<std::string> host_names;
  std::vector<FileKind> kinds;
  host_names.reserve(host_entries.size());
  kinds.reserve(host_entries.size());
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
  names.entries.clear();
  names.entries.reserve(host_names.size());
  names.by_dos_name.clear();
  names.by_dos_name.reserve(host_names.size());
  for (std::size_t i = 0; i < host_names.size(); ++i) {
    names.by_dos_name.emplace(dos_names[i], i);
    names.entries.push_back(NamedEntry{std::move(host_names[i]), std::move(dos_names[i]), kinds[i]});
  }
  names.listed_in = memory().walks;
  return HostError::NONE;
}

// The names of a directory: from memory, unless `again` asks for a reading
// in the walk under way. Null with the host's reason when it cannot be read.
const DirectoryNames* names_of(const std::string& directory, bool again, HostError& error) {
  DosNameMemory& kept = memory();
  auto found = kept.directories.find(directory);
  if (found != kept.directories.end() && (!again || found->second.listed_in == kept.walks)) {
    return &found->second;
  }
  DirectoryNames names;
  error = read_names(directory, found != kept.directories.end() ? &found->second : nullptr, names);
  if (error != HostError::NONE) {
    if (found != kept.directories.end()) kept.directories.erase(found);
    return nullptr;
  }
  // The programs work in a few directories; a walk through many others
  // (a fuzzer's) must not make the memory grow without end.
  if (kept.directories.size() >= REMEMBERED_DIRECTORIES && found == kept.directories.end()) {
    kept.directories.clear();
  }
  DirectoryNames& stored = kept.directories[directory];
  stored = std::move(names);
  return &stored;
}

// What looking for one DOS name in a host directory gave.
struct Lookup {
  bool found = false;
  NamedEntry entry;
  std::optional<ErrorNumber> error;  // the error to raise
};

Lookup failed_lookup(HostError error) {
  Lookup lookup;
  lookup.error = dos_error(HostOperation::LOOKUP, error);
  return lookup;
}

// The entry of DOS name `part` in a host directory. A name missing from
// what was learnt earlier is looked for again in a fresh listing. A
// directory that may be searched but not listed still gives the entries
// whose host name is their DOS name. `earlier` is set when the answer
// came from an earlier walk.
Lookup find_entry(const std::string& directory, const std::string& part, bool fresh, bool& earlier) {
  const std::uint64_t walk = memory().walks;
  return trusting_what_was_learnt<Lookup>([&](const Try& attempt) -> Tried<Lookup> {
    HostError error = HostError::NONE;
    const DirectoryNames* names = names_of(directory, fresh || attempt.afresh, error);
    if (names == nullptr) {
      if (is_missing(error)) return Lookup{};
      if (error != HostError::ACCESS_REFUSED) return failed_lookup(error);
      HostStatus status;
      const HostError looked = file_system().link_status(join_host_path(directory, part), status);
      if (looked == HostError::NONE) return Lookup{true, NamedEntry{part, part, status.kind}, std::nullopt};
      if (is_missing(looked)) return Lookup{};
      return failed_lookup(looked);
    }
    const bool listed_earlier = names->listed_in != walk;
    const auto found = names->by_dos_name.find(part);
    if (found != names->by_dos_name.end()) {
      earlier = earlier || listed_earlier;
      return Lookup{true, names->entries[found->second], std::nullopt};
    }
    if (attempt.look_again(listed_earlier, true)) return LookAgain{};
    return Lookup{};
  });
}

// Whether an entry found on the way is a directory: the error to raise when
// it is none.
std::optional<ErrorNumber> check_directory(const std::string& directory, const NamedEntry& entry,
                                           bool& real) {
  if (entry.kind == FileKind::DIRECTORY) return std::nullopt;
  if (entry.kind != FileKind::SYMLINK && entry.kind != FileKind::UNKNOWN) return PATH_NOT_FOUND;
  HostStatus status;
  const HostError error = file_system().status(join_host_path(directory, entry.host_name), status);
  if (error == HostError::NONE) {
    real = false;
    if (status.kind == FileKind::DIRECTORY) return std::nullopt;
    return PATH_NOT_FOUND;
  }
  if (is_missing(error) || error == HostError::LINK_LOOP) return PATH_NOT_FOUND;
  return dos_error(HostOperation::LOOKUP, error);
}

// Where a walk starts: the deepest directory on the way whose host path is
// known, which is the part the path shares with the current directory.
struct Start {
  std::size_t parts = 0;
  std::string directory = "/";
  bool learnt_earlier = false;
};

Start start_of(const std::vector<std::string>& parts, std::size_t count) {
  const CurrentDirectory& current = memory().current;
  Start start;
  if (!current.known) return start;
  std::size_t shared = 0;
  while (shared < count && shared < current.parts.size() && current.parts[shared] == parts[shared]) ++shared;
  start.parts = shared;
  start.directory = current.prefixes[shared];
  start.learnt_earlier = shared > 0 && current.learnt_in != memory().walks;
  return start;
}

// Walks the parts [first, count) from `directory` on. Returns the error to
// raise, if any.
std::optional<ErrorNumber> walk(const std::vector<std::string>& parts, std::size_t first, std::size_t count,
                                bool fresh, std::string& directory, bool& real, bool& earlier) {
  for (std::size_t i = first; i < count; ++i) {
    const Lookup found = find_entry(directory, parts[i], fresh, earlier);
    if (found.error) return found.error;
    if (!found.found) return PATH_NOT_FOUND;
    if (const auto error = check_directory(directory, found.entry, real)) return error;
    directory = join_host_path(directory, found.entry.host_name);
  }
  return std::nullopt;
}

// The DOS name that a directory above the current one most likely has when
// its own directory cannot be listed.
std::string likely_dos_name(const std::string& host_name) {
  return is_short_name(host_name) ? dos_upper(host_name) : short_alias(host_name, 1);
}

// Asks the host for the working directory and names it through the
// listings of the directories above it, read afresh when `again`.
void learn_current_directory(bool again, Where where) {
  DosNameMemory& kept = memory();
  std::string host;
  const HostError error = file_system().working_directory(host);
  if (error != HostError::NONE) fail(dos_error(HostOperation::WORKING_DIRECTORY, error), where);
  if (host.empty() || host[0] != '/') fail(DEVICE_UNAVAILABLE, where);
  CurrentDirectory learnt;
  learnt.prefixes.emplace_back("/");
  learnt.text = "C:\\";
  std::string directory = "/";
  std::size_t start = 1;
  while (start < host.size()) {
    std::size_t end = host.find('/', start);
    if (end == std::string::npos) end = host.size();
    const std::string name = host.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    std::string dos_name;
    HostError listing = HostError::NONE;
    if (const DirectoryNames* names = names_of(directory, again, listing)) {
      for (const NamedEntry& entry : names->entries) {
        if (entry.host_name == name) dos_name = entry.dos_name;
      }
    } else if (!is_missing(listing) && listing != HostError::ACCESS_REFUSED) {
      fail(dos_error(HostOperation::LOOKUP, listing), where);
    }
    // A directory above that may not be listed: the name as its own
    // directory would most likely give it.
    if (dos_name.empty()) dos_name = likely_dos_name(name);
    if (!learnt.parts.empty()) learnt.text += '\\';
    learnt.text += dos_name;
    learnt.parts.push_back(std::move(dos_name));
    directory = join_host_path(directory, name);
    learnt.prefixes.push_back(directory);
  }
  learnt.known = true;
  learnt.learnt_in = kept.walks;
  kept.current = std::move(learnt);
}

// Starts a walk: everything read from here on belongs to it. A fresh walk
// asks for the current directory again too.
void begin_walk(bool fresh, Where where) {
  DosNameMemory& kept = memory();
  ++kept.walks;
  if (fresh && kept.current.known) learn_current_directory(true, where);
}

}  // namespace

std::string join_host_path(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (name.empty()) return path;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string HostPlace::path() const { return join_host_path(directory, name); }

const CurrentDirectory& current_dos_directory(Where where) {
  if (!memory().current.known) learn_current_directory(false, where);
  return memory().current;
}

void locate(DosPath& path, Where where, bool fresh) {
  begin_walk(fresh, where);
  HostPlace& place = path.place;
  place = HostPlace{};
  if (path.parts.empty()) {
    place.directory.assign(1, '/');
    place.exists = true;
    place.kind = FileKind::DIRECTORY;
    place.through_real_directories = true;
    return;
  }
  const std::size_t last = path.parts.size() - 1;
  const Start start = start_of(path.parts, last);
  place.directory = start.directory;
  place.through_real_directories = true;
  place.learnt_earlier = start.learnt_earlier;
  if (const auto error = walk(path.parts, start.parts, last, fresh, place.directory,
                              place.through_real_directories, place.learnt_earlier)) {
    fail(*error, where);
  }
  const Lookup found = find_entry(place.directory, path.parts[last], fresh, place.learnt_earlier);
  if (found.error) fail(*found.error, where);
  if (found.found) {
    place.name = found.entry.host_name;
    place.exists = true;
    place.kind = found.entry.kind;
  } else {
    place.name = path.parts[last];
  }
}

bool locate_directory(const DosPath& path, std::size_t count, std::string& host_directory,
                      bool& learnt_earlier, Where where, bool fresh) {
  begin_walk(fresh, where);
  const Start start = start_of(path.parts, count);
  host_directory = start.directory;
  learnt_earlier = start.learnt_earlier;
  bool real = true;
  const std::optional<ErrorNumber> error =
      walk(path.parts, start.parts, count, fresh, host_directory, real, learnt_earlier);
  if (error == PATH_NOT_FOUND) return false;
  if (error) fail(*error, where);
  return true;
}

std::vector<NamedEntry> read_named_entries(const std::string& host_directory, HostError& error) {
  ++memory().walks;
  error = HostError::NONE;
  const DirectoryNames* names = names_of(host_directory, true, error);
  return names == nullptr ? std::vector<NamedEntry>{} : names->entries;
}

void remember_new_file(const std::string& host_directory, const std::string& name) {
  auto& directories = memory().directories;
  const auto found = directories.find(host_directory);
  if (found == directories.end()) return;
  DirectoryNames& names = found->second;
  // A new file is made under its DOS name, which no other entry had, so it
  // names itself and changes no other name; anything else is read afresh.
  if (!is_short_name(name) || dos_upper(name) != name || names.by_dos_name.count(name) != 0) {
    directories.erase(found);
    return;
  }
  names.entries.push_back(NamedEntry{name, name, FileKind::REGULAR});
  names.by_dos_name.emplace(name, names.entries.size() - 1);
}

}  // namespace conventions
