// The one place where the system's error codes become the host errors of
// the file side.
#pragma once

#include "ports/host_error.h"

namespace conventions {

// The host error of an errno value; OTHER for one the file side has no
// reason for, NONE for 0.
HostError host_error_of(int error_number);

}  // namespace conventions
