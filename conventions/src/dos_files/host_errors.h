// The numbered errors of the host's failures: the one place where a host
// error becomes a DOS error number, for each kind of operation.
#pragma once

#include <optional>

#include "conventions/run_time_error.h"
#include "ports/host_error.h"

namespace conventions {

// The error of a host error that is a device fault (a disk error, a
// write-protected disk, a unit that is not there ...); none when it is no
// device fault.
std::optional<ErrorNumber> device_fault_error(HostError error);

// Opening an existing file that the host refused, in the mode asked.
ErrorNumber open_error(HostError error, int mode);
// Whether an open refused so may be tried again with less access.
bool is_access_refusal(HostError error);
// The error of a write to a file that opened read-only after its open for
// writing was refused so.
ErrorNumber read_only_write_error(HostError refusal);
// Creating a file.
ErrorNumber create_error(HostError error);
// Making the file beside one being replaced: its error, or none when the
// file is to be rewritten in place instead.
std::optional<ErrorNumber> replacing_file_error(HostError error);
// Giving that file the target's owner, group or permissions: its error, or
// none where the host refuses it (the target is then rewritten in place,
// which keeps them). A full disk or quota is "Disk full", a device fault its
// error.
std::optional<ErrorNumber> attribute_error(HostError error);
// A write, a set length, a close or a rename that the host refused.
ErrorNumber write_error(HostError error);
// A read.
ErrorNumber read_error(HostError error);
// A query of an open handle.
ErrorNumber query_error(HostError error);
// A listing or a status query of a path that the host refused or failed:
// never "nothing there".
ErrorNumber lookup_error(HostError error);
// Asking the current directory.
ErrorNumber working_directory_error(HostError error);

}  // namespace conventions
