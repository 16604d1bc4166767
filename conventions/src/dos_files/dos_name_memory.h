// What the run has learnt of the host's directories and their DOS names.
//
// A name once given out stays with its entry for the run, so what a listing
// taught is trusted until the host tells otherwise: a name missing from it,
// or a host that finds nothing at a path built from it, makes the directory
// be read afresh. The library's own changes (a file made) are entered
// directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ports/file_system_port.h"

namespace conventions {

// One entry of a host directory with its DOS name.
struct NamedEntry {
  std::string host_name;
  std::string dos_name;
  FileKind kind = FileKind::UNKNOWN;  // as the listing told it
};

struct DirectoryNames {
  std::vector<NamedEntry> entries;
  std::unordered_map<std::string, std::size_t> by_dos_name;
  std::uint64_t listed_in = 0;  // the walk that read it
};

// The working directory, asked of the host once: no program changes it
// while it runs.
struct CurrentDirectory {
  bool known = false;
  std::string text;                   // C:\ or C:\WORK\OVL
  std::vector<std::string> parts;     // its DOS parts
  std::vector<std::string> prefixes;  // the host path of each first k parts: "/" for none
  std::uint64_t learnt_in = 0;        // the walk it was learnt in
};

struct DosNameMemory {
  std::unordered_map<std::string, DirectoryNames> directories;
  CurrentDirectory current;
  // Counts the walks from names to host places, so that a directory read in
  // the walk under way is not read again.
  std::uint64_t walks = 0;
};

// The DOS names learnt in the run in use. Set by the runtime that owns it, so that
// asking costs no call.
extern DosNameMemory* dos_name_memory_in_use;
inline DosNameMemory& dos_name_memory() { return *dos_name_memory_in_use; }

}  // namespace conventions
