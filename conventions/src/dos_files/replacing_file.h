// The new file that a save writes beside the file it replaces, made with
// the target's owner, group and permissions.
#pragma once

#include <string>
#include <variant>

#include "conventions/run_time_error.h"
#include "ports/file_system_port.h"

namespace conventions {

struct ReplacingFile {
  std::string path;
  int handle = -1;
};

// The target is to be rewritten in place instead; nothing made is left.
struct RewriteInPlace {};

// What making the replacing file came to: the file made, the rewrite in
// place, or an error with nothing made left.
using ReplacingOutcome = std::variant<ReplacingFile, RewriteInPlace, ErrorNumber>;

// Makes the new file beside `target` (its host path without links, whose
// status is `status`) under the first free temporary name, told to the host
// as temporary. The rewrite in place where the directory takes no new file
// or the target's owner, group or permissions cannot be given to it.
ReplacingOutcome make_replacing_file(const std::string& target, const HostStatus& status);

}  // namespace conventions
