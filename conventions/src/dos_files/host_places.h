// The DOS view of the host file system: drive C: is the host's root, each
// path part is found among the DOS names of its host directory, and the
// current directory is the host's working directory seen through DOS names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "conventions/run_time_error.h"
#include "dos_files/dos_name_memory.h"
#include "dos_files/dos_path.h"
#include "ports/file_system_port.h"

namespace conventions {

// The current directory, learnt at its first use in the run; error 68 (or
// the device fault) when the host cannot tell it.
const CurrentDirectory& current_dos_directory(Where where);

// Fills in the host place of a path without wildcards, from the deepest
// directory on its way that is known already. Error 76 when a directory
// part is missing or is no directory; a listing or a status query that the
// host refuses or fails is its error. `fresh`: everything on the way is
// asked of the host again, the current directory included.
void locate(DosPath& path, Where where, bool fresh = false);

// The host directory that the first `count` parts of a path name; false
// when there is none. A refused or failed lookup is its error.
bool locate_directory(const DosPath& path, std::size_t count, std::string& host_directory,
                      bool& learnt_earlier, Where where, bool fresh = false);

// The entries of a host directory with their DOS names, in the host's
// order, read afresh; the host's reason in `error` when it cannot be read.
std::vector<NamedEntry> read_named_entries(const std::string& host_directory, HostError& error);

// Enters a file this process made in a host directory under its DOS name.
void remember_new_file(const std::string& host_directory, const std::string& name);

// A host directory and a name in it as one path.
std::string join_host_path(std::string_view directory, std::string_view name);

// The host directory that holds a path's last part.
std::string directory_of(const std::string& path);

}  // namespace conventions
