// The numbered errors of the host's failure reasons (errno values), for the
// transfers and queries of open files. Opening has its own outcomes (files.cpp).
#pragma once

namespace conventions {

// The error of a host reason that is a device fault (a disk error, a
// write-protected disk, a unit that is not there ...), or 0 when it is none.
int device_fault_error(int reason);

// A write or a set length that the host refused.
int write_error(int reason);
// A read that the host refused.
int read_error(int reason);
// A query of a handle or a directory that the host refused.
int query_error(int reason);

}  // namespace conventions
