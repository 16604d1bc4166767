// A name or pattern as a program wrote it, made into a path value.
#pragma once

#include <string_view>

#include "conventions/run_time_error.h"
#include "dos_files/dos_path.h"

namespace conventions {

// The resolved name C:\PATH\NAME.EXT and its parts, entirely as text:
// nothing on the host is asked but the current directory, for a name
// without a root. The host place is left to locate().
DosPath resolve_dos_path(std::string_view name, Where where);

}  // namespace conventions
