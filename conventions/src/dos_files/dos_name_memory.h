// What the run has learnt of the host's directories and their DOS names.
#pragma once

#include <cstddef>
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

// What was learnt of one host directory, kept while the directory's stamp
// stays the same, so that a path part costs one status query and not a
// listing of the whole directory.
struct DirectoryNames {
  HostStatus stamp;
  std::vector<NamedEntry> entries;
  std::unordered_map<std::string, std::size_t> by_dos_name;
};

struct DosNameMemory {
  std::unordered_map<std::string, DirectoryNames> directories;
  // The current directory last told: its DOS parts and its host path, so
  // that names under it are found even when a directory above it cannot be
  // listed.
  std::vector<std::string> cwd_parts;
  std::string cwd_host;
  bool cwd_known = false;
};

}  // namespace conventions
