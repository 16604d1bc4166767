// The DOS error of every host error, for each kind of operation: one table,
// the one place where the host's failures become numbered errors.
#pragma once

#include <cstdint>
#include <optional>

#include "conventions/run_time_error.h"
#include "ports/host_error.h"

namespace conventions {

// The kinds of operation whose failures the table tells apart.
enum class HostOperation : std::uint8_t {
  OPEN_INPUT,   // opening an existing file in MODE_INPUT
  OPEN_OUTPUT,  // ... in MODE_OUTPUT
  OPEN_RANDOM,  // ... in MODE_RANDOM or MODE_BINARY
  // The same open, when the accesses tried after the mode's own were refused
  // too: the error of the first refusal (or of a sharing violation at the
  // last try).
  OPEN_REFUSED,
  // A write to a file that opened read-only after its open for writing was
  // refused: the error of that refusal.
  READ_ONLY_WRITE,
  CREATE,             // creating a file
  WRITE,              // a write, a set length, a close or a rename
  READ,               // a read
  QUERY,              // a query of an open handle
  LOOKUP,             // a listing or a status query of a path: never "nothing there"
  WORKING_DIRECTORY,  // asking the current directory
  DEVICE_WRITE,       // a write to standard output
  DEVICE_READ,        // a read from standard input
};

// The steps of a save that have another way: where the host refuses them,
// the file is rewritten in place instead, which is no error.
enum class SaveStep : std::uint8_t {
  MAKE_REPLACING_FILE,         // the new file beside the one being replaced
  GIVE_OWNER_AND_PERMISSIONS,  // the target's owner, group and permissions to it
};

// The error of `error` met in an operation of that kind.
ErrorNumber dos_error(HostOperation operation, HostError error);
// The error of `error` met in a step of a save; none where the file is to be
// rewritten in place instead.
std::optional<ErrorNumber> dos_error(SaveStep step, HostError error);

// Whether an open refused so may be tried again with less access.
bool is_access_refusal(HostError error);

}  // namespace conventions
