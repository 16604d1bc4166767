// The numbered errors of the host's failures: the one place where a host
// error becomes a DOS error number, for each kind of operation, on files and
// on standard input and output alike.
#pragma once

#include "ports/host_error.h"

namespace conventions {

// The error of a host error that is a device fault (a disk error, a
// write-protected disk, a unit that is not there ...), or 0 when it is none.
int device_fault_error(HostError error);

// Opening an existing file that the host refused, in the mode asked.
int open_error(HostError error, int mode);
// Whether an open refused so may be tried again with less access.
bool is_access_refusal(HostError error);
// The error of a write to a file that opened read-only after its open for
// writing was refused so.
int read_only_write_error(HostError refusal);
// Creating a file.
int create_error(HostError error);
// Making the file beside one being replaced: its error, or 0 when the file
// is to be rewritten in place instead.
int replacing_file_error(HostError error);
// Giving that file the target's owner, group or permissions: its error, or
// 0 where the host refuses it (the target is then rewritten in place, which
// keeps them). A full disk or quota is "Disk full", a device fault its error.
int attribute_error(HostError error);
// A write, a set length, a close or a rename that the host refused.
int write_error(HostError error);
// A read.
int read_error(HostError error);
// A query of an open handle.
int query_error(HostError error);
// A listing or a status query of a path that the host refused or failed:
// never "nothing there".
int lookup_error(HostError error);
// Asking the current directory.
int working_directory_error(HostError error);
// Writing standard output (a device, a pipe or a file): a full disk or a
// file-size limit is "Disk full", any other failure "Device I/O error".
int standard_output_error(HostError error);
// Reading redirected standard input: "Device I/O error" (its end is no
// failure).
int standard_input_error(HostError error);

}  // namespace conventions
