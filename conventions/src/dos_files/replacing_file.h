// The new file that a save writes beside the file it replaces, made with
// the target's owner, group and permissions.
#pragma once

#include <string>

#include "ports/file_system_port.h"

namespace conventions {

// What make_replacing_file() gives where the target is to be rewritten in
// place instead; nothing made is left then.
inline constexpr int REWRITE_IN_PLACE = -1;

struct ReplacingFile {
  std::string path;
  int handle = -1;
};

// Makes the new file beside `target` (its host path without links, whose
// status is `status`) under the first free temporary name, told to the host
// as temporary. Returns 0 with the file made; REWRITE_IN_PLACE where the
// directory takes no new file or the target's owner, group or permissions
// cannot be given to it; or the error number, with nothing made left.
int make_replacing_file(const std::string& target, const HostStatus& status, ReplacingFile& made);

}  // namespace conventions
