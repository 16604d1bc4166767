// A file name resolved once: its DOS text and parts, and the host place that
// the parts lead to, so that an open walks no name twice.
#pragma once

#include <string>
#include <vector>

#include "ports/file_system_port.h"

namespace conventions {

// Where a resolved name lies on the host.
struct HostPlace {
  std::string directory;              // the host directory, "/" or "/a/b"
  std::string name;                   // the entry's host name, or the name a new file gets
  bool exists = false;                // an entry of that DOS name is there
  FileKind kind = FileKind::UNKNOWN;  // the entry's kind as the listing told it
  // Every directory on the way was listed as a directory, not reached
  // through a link: `directory` is then a path without links.
  bool through_real_directories = false;
  // Some of what the place was found by was learnt before this walk; a host
  // that tells otherwise is asked afresh.
  bool learnt_earlier = false;
  std::string path() const;
};

struct DosPath {
  // The parts after "C:\" as the host is searched for them: the empty ones
  // of a doubled separator left out, the dot of an empty extension dropped.
  std::vector<std::string> parts;
  bool wildcard = false;
  std::string text;  // the resolved name: drive, ":", "\", the path, upper case
  HostPlace place;   // filled in by locate()
};

}  // namespace conventions
